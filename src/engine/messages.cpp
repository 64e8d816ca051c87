/*
 * Delivers named operations with one argument to a node's components, and renders such arguments
 * as text. A send to a null, destroyed or inactive node is dropped silently.
 */
#include "platform/messages.h"

#include <sstream>
#include <vector>

#include "platform/scene.h"

namespace tidy {

void SendMessage(SceneNode* node, const std::string& op, const MsgArg& arg) {
    if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    // Copy the list: an operation may add components to the node.
    std::vector<Component*> comps;
    for (Component* c : node->Components()) comps.push_back(c);
    for (Component* c : comps) c->InvokeOp(op, arg);
}

// Does not ask whether the node is active, so it can report an operation that SendMessage would
// not deliver at that moment.
bool HasOperation(const SceneNode* node, const std::string& op) {
    if (!node) return false;
    for (const Component* c : node->Components())
        if (c->HasOp(op)) return true;
    return false;
}

std::string MsgArgToString(const MsgArg& arg) {
    std::ostringstream s;
    // The cases are positions in the MsgArg variant; reordering its types means renumbering them,
    // or std::get throws.
    switch (arg.index()) {
        case 0:
            return "none";
        case 1:
            return std::get<bool>(arg) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int>(arg));
        case 3:
            s << std::get<float>(arg);
            return s.str();
        case 4:
            // Quoted, so the text "5" differs from the number 5.
            return "\"" + std::get<std::string>(arg) + "\"";
        case 5: {
            Vec3 v = std::get<Vec3>(arg);
            s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
            return s.str();
        }
    }
    return "?";
}

}  // namespace tidy
