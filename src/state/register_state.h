// Registers the component types of the state that lives for the whole run.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterStateComponents();

}  // namespace tidy
