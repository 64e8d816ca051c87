// The splash: counts the app start and fills its progress bar before the title screen.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class SplashScene : public Component {
  public:
    const char* TypeName() const override { return "SplashScene"; }
    int appStartedNumber = 0;
    Image* progressBar = nullptr;
    float myProgress = 0;
    std::string sceneToLoad;

    void Start() override;

  private:
    TimedSequence Loading();
};

}  // namespace tidy
