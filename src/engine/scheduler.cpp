/*
 * Steps coroutines and timed calls against the clock in now_. Both are kept as heap records, so a
 * pointer to a record stays good when a callback adds more and the list grows. Stopping or
 * cancelling only marks a record dead, and the run passes erase dead records at their end, which
 * lets callbacks cancel themselves or others in the middle of a pass.
 */
#include "engine/scheduler.h"

#include <exception>

#include "platform/log.h"
#include "platform/scene.h"

namespace tidy {

namespace {
// Frame times are floats: a call due "now" must not slip a frame on their rounding.
constexpr double kDueSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    Clear();
}

// A coroutine handle does not own its frame, so each one is destroyed by hand before the records
// go.
void Scheduler::Clear() {
    for (auto& s : seqs_)
        if (s->h) s->h.destroy();
    seqs_.clear();
    invokes_.clear();
}

// ---- sequences ----

void Scheduler::StartSequence(Component* owner, TimedSequence seq, const std::string& name) {
    auto h = seq.Release();
    if (!h) return;
    auto rec = std::make_unique<SeqRecord>();
    rec->owner = owner;
    rec->name = name;
    rec->h = h;
    SeqRecord* r = rec.get();
    seqs_.push_back(std::move(rec));
    // The record is listed before its first step, so that step can already find or stop its own
    // sequence by name.
    Resume(*r);
}

// Runs one step, up to the next suspension. `running` keeps Kill from destroying a frame that is
// still executing; if the sequence was killed, failed or finished during the step, the frame is
// destroyed here afterwards.
void Scheduler::Resume(SeqRecord& r) {
    if (r.dead || !r.h) return;
    r.running = true;
    r.h.promise().wait = WaitKind::None;
    r.h.resume();
    r.running = false;
    if (r.h.promise().error) {
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& ex) {
            // The owner is null if Forget ran during this step.
            Log::Info(std::string("Sequence '") + r.name + "' of " +
                      (r.owner ? r.owner->TypeName() : "?") + " failed: " + ex.what());
        }
        r.dead = true;
    }
    if (r.h.done()) r.dead = true;
    if (r.dead) {
        r.h.destroy();
        r.h = {};
    }
}

// A sequence that stops itself runs on to its next suspension; its frame goes then.
void Scheduler::Kill(SeqRecord& r) {
    r.dead = true;
    if (!r.running && r.h) {
        r.h.destroy();
        r.h = {};
    }
}

void Scheduler::StopSequence(const Component* owner, const std::string& name) {
    for (auto& s : seqs_)
        if (s->owner == owner && s->name == name && !s->dead) Kill(*s);
}

void Scheduler::StopAllSequences(const Component* owner) {
    for (auto& s : seqs_)
        if (s->owner == owner && !s->dead) Kill(*s);
}

bool Scheduler::IsSequenceRunning(const Component* owner, const std::string& name) const {
    for (auto& s : seqs_)
        if (s->owner == owner && s->name == name && !s->dead) return true;
    return false;
}

size_t Scheduler::RunningSequenceCount() const {
    size_t n = 0;
    for (auto& s : seqs_) n += !s->dead;
    return n;
}

// Each pass is a new phase. With stamp_ at 7 the pass becomes phase 8: a sequence that suspended
// at 7 may resume, while one that suspends during the pass carries 8 and is passed over.
void Scheduler::RunSequences(bool endOfFrame) {
    uint64_t phase = ++stamp_;
    size_t count = seqs_.size();
    for (size_t i = 0; i < count; ++i) {
        SeqRecord* r = seqs_[i].get();
        if (r->dead || !r->h || r->running) continue;
        auto& p = r->h.promise();
        if (p.stamp >= phase) continue;
        bool due = false;
        if (endOfFrame) {
            due = p.wait == WaitKind::EndOfFrame;
        } else if (p.wait == WaitKind::NextFrame) {
            due = true;
        } else if (p.wait == WaitKind::Seconds) {
            due = now_ >= p.wakeTime - kDueSlack;
        }
        if (due) Resume(*r);
    }
    // Drop finished records, keeping the order of the rest.
    std::erase_if(seqs_,
                  [](const std::unique_ptr<SeqRecord>& s) { return s->dead && !s->running; });
}

// ---- calls ----

void Scheduler::InvokeRepeating(Component* owner, const std::string& name, std::function<void()> fn,
                                float delay, float rate) {
    auto rec = std::make_unique<InvokeRecord>(
        InvokeRecord{owner, name, std::move(fn), now_ + delay, rate, false});
    InvokeRecord* raw = rec.get();
    invokes_.push_back(std::move(rec));
    if (delay <= 0) {
        // Set before the call, so the record already shows its next due time while `fn` runs.
        raw->next = now_ + rate;
        raw->fn();
    }
}

void Scheduler::Invoke(Component* owner, const std::string& name, std::function<void()> fn,
                       float delay) {
    invokes_.push_back(std::make_unique<InvokeRecord>(
        InvokeRecord{owner, name, std::move(fn), now_ + delay, 0, true}));
}

// Only marks the records, because RunInvokes may be walking the list by index at this moment.
void Scheduler::CancelInvoke(const Component* owner, const std::string& name) {
    for (auto& i : invokes_)
        if (i->owner == owner && (name.empty() || i->name == name)) i->dead = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& i : invokes_)
        if (i->owner == owner && i->name == name && !i->dead) return true;
    return false;
}

// Catches up on missed repeats: with next 1.0, rate 0.5 and the clock at 2.1, the call runs three
// times (for 1.0, 1.5 and 2.0) and next ends at 2.5. A call that cancels itself ends the loop.
void Scheduler::RunInvokes() {
    size_t count = invokes_.size();  // calls scheduled during this pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        InvokeRecord* r = invokes_[i].get();
        while (!r->dead && now_ >= r->next - kDueSlack) {
            if (r->once) {
                // Marked before the call, so `fn` can schedule itself again under the same name
                // without being seen as still pending.
                r->dead = true;
            } else {
                // Added to the due time, not to the clock, so late frames cause no drift. A rate
                // of zero or less pushes the next call 1e9 seconds away, which also ends this
                // loop.
                r->next += r->rate > 0 ? r->rate : 1e9;
            }
            r->fn();
        }
    }
    std::erase_if(invokes_, [](const std::unique_ptr<InvokeRecord>& r) { return r->dead; });
}

// ---- owners ----

void Scheduler::CancelAll(const Component* owner) {
    StopAllSequences(owner);
    CancelInvoke(owner, "");
}

// Unlike CancelAll, this also clears the owner pointer, since a sequence still in its step
// outlives the stop and Resume may yet read its owner.
void Scheduler::Forget(const Component* owner) {
    StopAllSequences(owner);
    for (auto& s : seqs_)
        if (s->owner == owner) s->owner = nullptr;
    for (auto& i : invokes_)
        if (i->owner == owner) i->dead = true;
}

}  // namespace tidy
