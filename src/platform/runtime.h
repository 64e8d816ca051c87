// Whether an engine is running: the scene, the store and the clock exist only while one is.
// Process-wide game objects use it to answer "none" instead of failing when asked too early or
// too late (a dump section, a service looked up between engines in a test run).
#pragma once

namespace tidy::Runtime {

bool EngineRunning();

}  // namespace tidy::Runtime
