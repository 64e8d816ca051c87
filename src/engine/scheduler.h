// The engine's scheduler: timed sequences and delayed or repeating calls, each keyed by the
// component that owns it and a name, so "stop this one" and "stop everything of this owner"
// fall out of the key. The engine runs it at fixed points of the frame (see engine.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sequence.h"

namespace tidy {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The game time the due checks compare against; the engine sets it as the clock advances.
    void SetNow(double now) { now_ = now; }
    double Now() const { return now_; }
    // The phase stamp: a sequence never resumes in the phase it suspended in.
    uint64_t Stamp() const { return stamp_; }
    void NextPhase() { ++stamp_; }

    // Sequences. The first step runs at once, as the caller expects.
    void StartSequence(Component* owner, TimedSequence seq, const std::string& name);
    void StopSequence(const Component* owner, const std::string& name);
    void StopAllSequences(const Component* owner);
    bool IsSequenceRunning(const Component* owner, const std::string& name) const;
    size_t RunningSequenceCount() const;
    // Resumes sequences waiting for a frame or for seconds (endOfFrame false), or those
    // waiting for the end of the frame (true). Sequences started during a pass wait for the next.
    void RunSequences(bool endOfFrame);

    // A call `delay` seconds from now, then every `rate` seconds; no delay calls it at once.
    void InvokeRepeating(Component* owner, const std::string& name, std::function<void()> fn,
                         float delay, float rate);
    // One call `delay` seconds from now, at the first scheduler pass at or after that time
    // (never from inside this call, even with no delay).
    void Invoke(Component* owner, const std::string& name, std::function<void()> fn, float delay);
    // Cancels the owner's calls of that name (every call of the owner when the name is empty).
    void CancelInvoke(const Component* owner, const std::string& name);
    bool IsInvoking(const Component* owner, const std::string& name) const;
    // Runs the calls that are due, in the order they were scheduled.
    void RunInvokes();

    // Everything the owner scheduled stops: its node is being destroyed.
    void CancelAll(const Component* owner);
    // The owner is gone: its sequences stop and nothing refers to it any more.
    void Forget(const Component* owner);
    // Drops every sequence and call (the engine is shutting down).
    void Clear();

  private:
    struct SeqRecord {
        const Component* owner;
        std::string name;
        TimedSequence::Handle h;
        bool running = false;
        bool dead = false;
    };
    struct InvokeRecord {
        const Component* owner;
        std::string name;
        std::function<void()> fn;
        double next;
        float rate;
        bool once;
        bool dead = false;
    };
    void Resume(SeqRecord& r);
    void Kill(SeqRecord& r);

    std::vector<std::unique_ptr<SeqRecord>> seqs_;
    std::vector<std::unique_ptr<InvokeRecord>> invokes_;
    double now_ = 0;
    uint64_t stamp_ = 1;
};

}  // namespace tidy
