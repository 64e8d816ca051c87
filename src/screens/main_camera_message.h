// Lets a pop-up template's buttons reach the screen controller: a template can name only its own
// nodes, so its buttons call "SendToMainCamera" on the pop-up's root with the handler's name,
// and this passes it on to the main camera node as a named message.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class MainCameraMessage : public Component {
  public:
    MainCameraMessage();
    const char* TypeName() const override { return "MainCameraMessage"; }

    void SendToMainCamera(const std::string& op);
};

}  // namespace tidy
