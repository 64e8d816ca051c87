/*
 * Exposes one named operation, which leaves the intro by loading the "Splash" scene.
 */
#include "screens/intro_loading.h"

#include <stdexcept>

#include "screens/scene_loading.h"

namespace tidy {

IntroLoading::IntroLoading() {
    Op("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
}

void IntroLoading::LoadSpashScreen() {
    LoadSceneLogged("Splash");
}

}  // namespace tidy
