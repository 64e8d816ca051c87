// Registers the diagnostics' component types.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterDiagnosticsComponents();

}  // namespace tidy
