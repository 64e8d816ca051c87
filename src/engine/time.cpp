/*
 * Passes clock reads and time scale changes to whichever engine is current, looked up anew on each
 * call, so no time state is kept here.
 */
#include "platform/time.h"

#include "engine/engine.h"

namespace tidy {

float Time::DeltaTime() {
    return Engine::Current().DeltaTime();
}
float Time::UnscaledDeltaTime() {
    return Engine::Current().UnscaledDeltaTime();
}
double Time::Now() {
    return Engine::Current().Now();
}
float Time::TimeScale() {
    return Engine::Current().TimeScale();
}
// The engine gets s exactly as given, with no range applied here.
void Time::SetTimeScale(float s) {
    Engine::Current().SetTimeScale(s);
}
uint64_t Time::FrameCount() {
    return Engine::Current().FrameCount();
}

}  // namespace tidy
