// The desktop stand-in for the two ad networks, wired into the game: its state-dump section and
// the fill a run asks for on the command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tidy {

// Registers the "ads" dump section: the stand-in's state and what the ads manager made of it.
void InstallAdStandIn();
// fill: "always", "never", "random", or none to keep the current fill; seeds the random fill.
void SetAdFill(const std::optional<std::string>& fill, uint64_t seed);

}  // namespace tidy
