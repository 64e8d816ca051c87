// Named messages: a call by operation name with zero or one argument.
#pragma once
#include <string>
#include <variant>

#include "platform/math.h"

namespace tidy {

class SceneNode;

using MsgArg = std::variant<std::monostate, bool, int, float, std::string, Vec3>;

// Calls `op` on every component of `node` that registered it. Nothing happens when the node is
// null or inactive, or when no component has the operation.
void SendMessage(SceneNode* node, const std::string& op, const MsgArg& arg = {});

// Whether a component of `node` registered `op`: SendMessage drops a message nobody takes, so a
// caller that must not miss one (a test script) asks first.
bool HasOperation(const SceneNode* node, const std::string& op);

// Text form of an argument, for logs and dumps.
std::string MsgArgToString(const MsgArg& arg);

}  // namespace tidy
