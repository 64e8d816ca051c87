// The state dump: one JSON object built from sections that each part of the game registers.
// Scripts and tests read it; a section whose owner does not exist in the build is simply absent.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tidy::StateDump {

// Returns the section's value, or null to leave the key out (its owner is not loaded).
using Section = std::function<nlohmann::json()>;

void Register(const std::string& key, Section fn);  // replaces a section of the same key
void Unregister(const std::string& key);
// Every registered section with a non-null value, keys in registration order.
nlohmann::json Collect();
// A value by dotted path ("GameData.CompletedTasks", "popups.0"); null when absent.
nlohmann::json Lookup(const nlohmann::json& dump, const std::string& dottedPath);

}  // namespace tidy::StateDump
