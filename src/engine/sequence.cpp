#include "platform/sequence.h"

#include "engine/engine.h"

namespace tidy {

// Every waiting sequence reads the engine's clock and phase stamp at the moment it suspends.
namespace {
void Suspend(TimedSequence::Handle h, WaitKind kind) {
    h.promise().wait = kind;
    h.promise().stamp = Engine::Current().Stamp();
}
}  // namespace

void WaitSeconds::await_suspend(TimedSequence::Handle h) const noexcept {
    Suspend(h, WaitKind::Seconds);
    h.promise().wakeTime = Engine::Current().Now() + seconds;
}
void WaitNextFrame::await_suspend(TimedSequence::Handle h) const noexcept {
    Suspend(h, WaitKind::NextFrame);
}
void WaitEndOfFrame::await_suspend(TimedSequence::Handle h) const noexcept {
    Suspend(h, WaitKind::EndOfFrame);
}

}  // namespace tidy
