// Registers the rewards' component types and hands the menu manager the rate prompt's
// start-of-run check.
#pragma once

namespace tidy {

// Safe to call more than once (each engine of a test run calls it).
void RegisterRewardsComponents();

}  // namespace tidy
