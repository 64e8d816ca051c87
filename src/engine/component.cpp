/*
 * Connects a component to its node, to messages and to the scheduler. BindOp fills a table of
 * named operations, and InvokeOp looks a message up there and checks its argument before the call.
 * Sequences and timed calls are passed on with the component as their owner, so names belong to
 * one component. These calls need a current engine; the destructor does without.
 */
#include "engine/engine.h"
#include "engine/scheduler.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace tidy {

Component::Component() = default;

Component::~Component() {
    // Drops work still scheduled for this component, which would otherwise be left with a dangling
    // owner.
    if (auto* e = Engine::CurrentOrNull()) e->Schedule().Forget(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->ActiveInHierarchy() && !node_->IsDestroyed();
}

void Component::BindOp(const std::string& name, int argKind,
                       std::function<void(const MsgArg&)> fn) {
    // Binding a name again replaces the earlier operation.
    ops_[name] = OpEntry{argKind, std::move(fn)};
}

void Component::InvokeOp(const std::string& name, const MsgArg& arg) {
    auto it = ops_.find(name);
    // An operation this component does not have is ignored without a log line.
    if (it == ops_.end()) return;
    int kind = it->second.argKind;
    // Kind 0 takes whatever argument comes; other kinds are the index of the wanted type in
    // MsgArg.
    if (kind == 0) {
        it->second.fn(arg);
        return;
    }
    MsgArg a = arg;
    // Content writes whole numbers for float parameters; accept them.
    if (kind == 3 && a.index() == 2) a = static_cast<float>(std::get<int>(a));
    if (static_cast<int>(a.index()) != kind) {
        Log::Info("Message '" + name + "' to '" + node_->Path() + "' has the wrong argument (" +
                  MsgArgToString(arg) + "); dropped");
        return;
    }
    it->second.fn(a);
}

void Component::StartSequence(TimedSequence seq, const std::string& name) {
    Engine::Current().Schedule().StartSequence(this, std::move(seq), name);
}
void Component::StopSequence(const std::string& name) {
    Engine::Current().Schedule().StopSequence(this, name);
}
void Component::StopAllSequences() {
    Engine::Current().Schedule().StopAllSequences(this);
}
bool Component::IsSequenceRunning(const std::string& name) const {
    return Engine::Current().Schedule().IsSequenceRunning(this, name);
}
void Component::InvokeRepeating(const std::string& name, std::function<void()> fn, float delay,
                                float rate) {
    Engine::Current().Schedule().InvokeRepeating(this, name, std::move(fn), delay, rate);
}
void Component::Invoke(const std::string& name, std::function<void()> fn, float delay) {
    Engine::Current().Schedule().Invoke(this, name, std::move(fn), delay);
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().Schedule().CancelInvoke(this, name);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().Schedule().IsInvoking(this, name);
}

}  // namespace tidy
