// The `drawn` section of the state dump: what the last frame drew, one entry per command in
// draw order, so scripts and tests can check what a player sees without a window.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/draw_cmd.h"

namespace tidy {

class Engine;

// Each entry: kind, art (or text for labels), pos and size in world units, rotation in
// degrees, alpha, sorting layer name, order in the layer, and the node's path while it lives.
nlohmann::json DrawnEntries(const Engine& engine, const std::vector<DrawCmd>& cmds);
// The engine's last frame.
nlohmann::json DrawnEntries(const Engine& engine);

}  // namespace tidy
