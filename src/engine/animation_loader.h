// Animation controllers from their JSON ("anim/NAME.json"), checked as they are read.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation.h"

namespace tidy {

// `file` names the file in error lines; throws ContentError.
std::shared_ptr<const AnimController> ReadAnimController(const nlohmann::json& j,
                                                         const std::string& file);

}  // namespace tidy
