#include "screens/intro_loading.h"

#include <stdexcept>

#include "platform/log.h"

namespace tidy {

IntroLoading::IntroLoading() {
    Op("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
}

void IntroLoading::LoadSpashScreen() {
    try {
        Scene::Load("Splash");
    } catch (const std::exception& e) {
        Log::Info(std::string("Can't load scene: ") + e.what());
    }
}

}  // namespace tidy
