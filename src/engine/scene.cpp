/*
 * Gives game code static access to the current engine's scene: searching, creating nodes and
 * requesting loads. Searches by name or tag start at the roots and skip inactive or destroyed
 * nodes with everything below them. FindComponent instead relies on the engine's own visit and the
 * caller's test.
 */
#include "platform/scene.h"

#include <functional>

#include "engine/engine.h"

namespace tidy {

SceneNode* Scene::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneNode* r : Engine::Current().Roots()) {
        if (r->Name() != first || r->IsDestroyed() || !r->ActiveSelf()) continue;
        // For "UI/Menu/Play" the root must be "UI" and FindChild gets "Menu/Play". If this root
        // lacks the rest, the next root of the same name is tried.
        SceneNode* n = slash == std::string::npos ? r : r->FindChild(path.substr(slash + 1));
        if (n && n->ActiveInHierarchy()) return n;
    }
    // A bare name finds the first active node of that name anywhere.
    if (slash == std::string::npos) {
        SceneNode* found = nullptr;
        std::function<bool(SceneNode*)> walk = [&](SceneNode* n) {
            // True means carry on, so this skips the subtree without ending the search; false
            // further down stops every level at once.
            if (!n->ActiveSelf() || n->IsDestroyed()) return true;
            if (n->Name() == path) {
                found = n;
                return false;
            }
            for (SceneNode* c : n->Children())
                if (!walk(c)) return false;
            return true;
        };
        for (SceneNode* r : Engine::Current().Roots())
            if (!walk(r)) break;
        return found;
    }
    return nullptr;
}

// Lists a parent before its children, in root and child order.
std::vector<SceneNode*> Scene::FindAllWithTag(const std::string& tag) {
    std::vector<SceneNode*> out;
    std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        if (n->Tag() == tag) out.push_back(n);
        for (SceneNode* c : n->Children()) walk(c);
    };
    for (SceneNode* r : Engine::Current().Roots()) walk(r);
    return out;
}

// Walks the whole tree even though only the first match is kept, so avoid calling it every frame.
SceneNode* Scene::FindWithTag(const std::string& tag) {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

SceneNode* Scene::MainCamera() {
    return FindWithTag("MainCamera");
}

SceneNode* Scene::CreateNode(const std::string& name, SceneNode* parent) {
    return Engine::Current().CreateNode(name, parent);
}

// Load and LoadAsync make the same request and differ only in the flag.
void Scene::Load(const std::string& name) {
    Engine::Current().RequestLoad(name, false);
}
void Scene::LoadAsync(const std::string& name) {
    Engine::Current().RequestLoad(name, true);
}
const std::string& Scene::ActiveName() {
    return Engine::Current().ActiveSceneName();
}
std::vector<SceneNode*> Scene::Roots() {
    return Engine::Current().Roots();
}

Component* Scene::FindComponent(const std::function<bool(Component&)>& match) {
    Component* found = nullptr;
    Engine::Current().ForEachComponent([&](Component* c) {
        // The visitor's true means continue, the reverse of match, so the first match ends the
        // visit.
        if (!match(*c)) return true;
        found = c;
        return false;
    });
    return found;
}

}  // namespace tidy
