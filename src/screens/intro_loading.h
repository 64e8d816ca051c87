// On the app's first scene: its intro animation calls LoadSpashScreen when it ends.
#pragma once
#include "platform/scene.h"

namespace tidy {

class IntroLoading : public Component {
  public:
    IntroLoading();
    const char* TypeName() const override { return "IntroLoading"; }
    // Loads "Splash"; when it cannot, logs "Can't load scene: " and the reason.
    void LoadSpashScreen();
};

}  // namespace tidy
