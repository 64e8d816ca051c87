/*
 * Serves templates and art from the current engine's content library.
 */
#include "platform/resources.h"

#include "engine/content_library.h"
#include "engine/engine.h"

namespace tidy {

SceneNode* Resources::Instantiate(const std::string& path, SceneNode* parent) {
    Engine& e = Engine::Current();
    SceneNode* n = e.Content().InstantiateTemplate(path, parent);
    // Awake runs only once the whole tree is built and attached.
    e.AwakeTree(n);
    return n;
}
bool Resources::HasTemplate(const std::string& path) {
    return Engine::Current().Content().HasTemplate(path);
}
std::string Resources::LoadSprite(const std::string& path) {
    // Called only for its lookup; the sprite is represented by its path, which is returned
    // unchanged.
    Engine::Current().Content().Art(path);
    return path;
}
bool Resources::HasSprite(const std::string& path) {
    return Engine::Current().Content().HasArt(path);
}

}  // namespace tidy
