// Frame timing: frame time, game time with a time scale, frame count.
#pragma once
#include <cstdint>

namespace tidy::Time {

float DeltaTime();          // game seconds of this frame (scaled)
float UnscaledDeltaTime();  // real seconds of this frame
double Now();               // game seconds since start
float TimeScale();
void SetTimeScale(float scale);
uint64_t FrameCount();

}  // namespace tidy::Time
