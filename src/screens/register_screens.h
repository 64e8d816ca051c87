// Registers the screens' component types and their state-dump sections.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterScreensComponents();

}  // namespace tidy
