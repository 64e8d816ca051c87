// The engine's one way into node and component internals: tree storage, lifecycle flags and
// the states that only the engine may set. Game code never includes this.
#pragma once
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace tidy {

struct NodeAccess {
    // The owning lists, for the engine's tree surgery (reparenting, destruction).
    static std::vector<std::unique_ptr<SceneNode>>& Children(SceneNode& n) { return n.s_.children; }
    static void SetParentLink(SceneNode& n, SceneNode* parent) { n.s_.parent = parent; }
    static void MarkDestroyPending(SceneNode& n) { n.s_.destroyPending = true; }
    static void Attach(Component& c, SceneNode& n) { c.node_ = &n; }

    static bool Awoken(const Component& c) { return c.awoken_; }
    static void MarkAwoken(Component& c) { c.awoken_ = true; }
    static bool Started(const Component& c) { return c.started_; }
    static void MarkStarted(Component& c) { c.started_ = true; }
};

}  // namespace tidy
