// Registers the level's component types.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterLevelComponents();

}  // namespace tidy
