/*
 * Keeps a node's id instead of its address, so Get returns null for a destroyed node; id 0 means
 * none.
 */
#include "engine/engine.h"
#include "platform/scene.h"

namespace tidy {

NodeRef::NodeRef(const SceneNode* node) : id_(node ? node->Id() : 0) {}

SceneNode* NodeRef::Get() const {
    if (!id_) return nullptr;
    Engine* e = Engine::CurrentOrNull();
    SceneNode* n = e ? e->Lookup(id_) : nullptr;
    return n && !n->IsDestroyed() ? n : nullptr;
}

}  // namespace tidy
