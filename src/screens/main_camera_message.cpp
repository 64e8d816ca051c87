/*
 * Forwards a handler name to the main camera's node as a message; an empty name raises a content
 * error before anything is sent.
 */
#include "screens/main_camera_message.h"

#include "platform/content_error.h"
#include "platform/messages.h"

namespace tidy {

MainCameraMessage::MainCameraMessage() {
    Op("SendToMainCamera", &MainCameraMessage::SendToMainCamera);
}

void MainCameraMessage::SendToMainCamera(const std::string& op) {
    if (op.empty())
        throw ContentError("MainCameraMessage on '" + node().Path() +
                           "': SendToMainCamera needs the handler's name as its argument");
    SendMessage(Scene::MainCamera(), op);
}

}  // namespace tidy
