// Registers the services' component types and their state-dump sections.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterServicesComponents();

}  // namespace tidy
