// Loads a scene by name for the screens; a load that cannot start is logged, never thrown, so a
// missing scene leaves the player on the current screen.
#pragma once
#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace tidy {

inline bool LoadSceneLogged(const std::string& name, bool async = false) {
    try {
        if (async)
            Scene::LoadAsync(name);
        else
            Scene::Load(name);
        return true;
    } catch (const std::exception& e) {
        Log::Info(std::string("Can't load scene: ") + e.what());
        return false;
    }
}

}  // namespace tidy
