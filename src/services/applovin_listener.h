// Receives network B's events, sent as strings to the object named "ApplovinListener".
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class ApplovinListener : public Component {
  public:
    ApplovinListener();
    const char* TypeName() const override { return "ApplovinListener"; }
    void Awake() override;
    void onAppLovinEventReceived(const std::string& ev);
};

}  // namespace tidy
