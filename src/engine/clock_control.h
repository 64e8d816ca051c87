// Setting the local clock and the locale the game sees (platform/clock.h): for scripts and tests.
// Process-wide, like the device's own clock.
#pragma once
#include <string>

#include "platform/clock.h"

namespace tidy::ClockControl {

// From now on the game reads `t`, moved on by every frame the engine steps (its real seconds),
// so a headless run sees the clock run at the pace of its virtual frames.
void Set(const Clock::LocalDateTime& t);
// Back to the device's clock.
void UseDeviceClock();
// True while the clock reads a set time rather than the device's.
bool IsSet();
// Called by the engine once per frame with the frame's real seconds.
void Advance(double seconds);

// A culture name: "invariant", or a language ("en", "sr") with an optional script or region
// ("en-US", "sr-Latn-RS", "de_DE"). False for anything else, which leaves the locale as it was.
bool SetLocale(const std::string& name);
bool IsLocaleName(const std::string& name);
// Back to the locale of the environment.
void UseEnvironmentLocale();

}  // namespace tidy::ClockControl
