#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

// Timed routines, delayed calls by name, and posted calls.

namespace engine {

void Scheduler::PostAfter(double realSeconds, std::function<void()> call) {
    posted_.push_back(
        Posted{++postSeq_, time_.frameCount(), time_.realTime() + realSeconds, std::move(call)});
}

void Scheduler::DeliverPosted() {
    std::size_t n = posted_.size();
    std::vector<std::uint64_t> ran;
    for (std::size_t i = 0; i < n; ++i) {
        if (posted_[i].postedFrame >= time_.frameCount() ||
            time_.realTime() + FrameClock::kEpsilon < posted_[i].due)
            continue;
        auto call = std::move(posted_[i].call);
        posted_[i].call = nullptr;
        ran.push_back(posted_[i].seq);
        if (call) CallGuarded(nullptr, "a posted call", call);
    }
    if (!ran.empty()) {
        std::erase_if(posted_, [&](const Posted& p) {
            return std::find(ran.begin(), ran.end(), p.seq) != ran.end();
        });
    }
}

RoutineHandle Scheduler::StartRoutine(Component* owner, Routine routine) {
    return RoutineHandle(StartRoutineState(owner, std::move(routine)));
}

std::shared_ptr<RoutineState> Scheduler::StartRoutineState(Component* owner, Routine routine) {
    if (!routine) return nullptr;
    if (owner && (!owner->owner_->activeInHierarchy() || owner->destroying_)) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner->name() +
                   "' is inactive!");
        return nullptr;
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->owner = owner;
    state->id = ++routineSeq_;
    if (owner) {
        RoutineState** tail = &owner->routines_;
        while (*tail) tail = &(*tail)->nextOfOwner;
        *tail = state.get();
    }
    routines_.push_back(state);
    ResumeOne(*state);
    return state;
}

// A routine ends once: it finished, or it was stopped. A routine stopped
// while it runs keeps its frame until it suspends.
void Scheduler::EndRoutine(RoutineState& s) {
    if (s.done) return;
    s.done = true;
    ++endedRoutines_;
    if (s.owner) {
        RoutineState** link = &s.owner->routines_;
        while (*link && *link != &s) link = &(*link)->nextOfOwner;
        if (*link) *link = s.nextOfOwner;
        s.nextOfOwner = nullptr;
    }
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
}

void Scheduler::ResumeOne(RoutineState& state) {
    if (state.done || !state.handle) return;
    state.running = true;
    // Only what the last wait holds is let go; clearing the whole wait by
    // assigning a fresh one costs more than many a routine's own step.
    Wait& w = state.wait;
    w.kind = Wait::Kind::None;
    if (w.predicate) w.predicate = nullptr;
    if (w.operation) w.operation.reset();
    w.child.reset();
    state.handle.resume();
    state.running = false;
    if (state.handle.done()) EndRoutine(state);
    if (state.done && state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
}

void Scheduler::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.State()) EndRoutine(*s);
}

void Scheduler::StopRoutines(Component* owner) {
    if (!owner) return;
    while (RoutineState* s = owner->routines_) EndRoutine(*s);
}

bool Scheduler::WaitOver(const RoutineState& s, bool endOfFrame) const {
    const Wait& w = s.wait;
    if (w.kind == Wait::Kind::EndOfFrame) return endOfFrame && w.sincePass < resumePass_;
    if (endOfFrame || w.sinceFrame >= time_.frameCount()) return false;
    switch (w.kind) {
        case Wait::Kind::GameSeconds:
            return time_.gameTime() + FrameClock::kEpsilon >= w.until;
        case Wait::Kind::RealSeconds:
            return time_.realTime() + FrameClock::kEpsilon >= w.until;
        case Wait::Kind::Until:
            return !w.predicate || w.predicate();
        case Wait::Kind::Async:
            return !w.operation || w.operation->isDone();
        case Wait::Kind::Child: {
            auto child = w.child.lock();
            return !child || child->done;
        }
        case Wait::Kind::None:
        case Wait::Kind::NextFrame:
        case Wait::Kind::EndOfFrame:
            return true;
    }
    return true;
}

void Scheduler::ResumeRoutines(bool endOfFrame) {
    ++resumePass_;
    // Only end-of-frame waits end in the end-of-frame pass, and most frames
    // have none: the pass runs only if one began since the last. One begun
    // while the pass runs is stamped with it and marks the next.
    const bool resume = !endOfFrame || endOfFrameWaits_;
    if (endOfFrame) endOfFrameWaits_ = false;
    // Routines started while this runs are appended and checked too; their
    // waits are stamped with this frame and pass, so none resumes early. The
    // states stay in the list until the sweep below, so a plain pointer is
    // enough to hold one across its resumption.
    for (std::size_t i = 0; resume && i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (s.done || s.running || !WaitOver(s, endOfFrame)) continue;
        ResumeOne(s);
    }
    // Most frames end no routine; the sweep then has nothing to do. One that
    // ended while it runs stays until a later pass.
    if (endedRoutines_ == 0) return;
    std::size_t stillRunning = 0;
    std::erase_if(routines_, [&](const std::shared_ptr<RoutineState>& s) {
        if (!s->done) return false;
        if (s->running) ++stillRunning;
        return !s->running;
    });
    endedRoutines_ = stillRunning;
}

void Scheduler::AddInvoke(Component* owner, const std::string& name, double delay, double rate,
                          std::function<void()> call) {
    invokes_.push_back(
        Invocation{Ref<Component>(owner), name, time_.gameTime() + delay, rate, std::move(call)});
    if (owner) ++owner->invokeCount_;
}

void Scheduler::ForgetInvokes(Component* owner) {
    // What is left of its calls reads a dead owner and is dropped by the
    // next pass; only the count must say at once that none is pending.
    owner->invokeCount_ = 0;
}

void Scheduler::CancelInvokes(Component* owner, const std::string* name) {
    if (!owner || owner->invokeCount_ == 0) return;
    for (auto& inv : invokes_) {
        if (inv.cancelled || inv.owner.get() != owner || (name && inv.name != *name)) continue;
        inv.cancelled = true;
        --owner->invokeCount_;
    }
}

bool Scheduler::IsInvoking(const Component* owner, const std::string* name) const {
    if (!owner || owner->invokeCount_ == 0) return false;
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.get() == owner && (!name || inv.name == *name);
    });
}

void Scheduler::RunInvokes() {
    // Calls run where they lie: the list is a deque, which keeps its elements
    // in place while a call adds more.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Invocation& inv = invokes_[i];
        if (inv.cancelled) continue;
        Component* owner = inv.owner.get();
        if (!owner) {
            inv.cancelled = true;
            continue;
        }
        if (time_.gameTime() + FrameClock::kEpsilon < inv.due) continue;
        if (inv.rate > 0) {
            inv.due += inv.rate;
        } else {
            inv.cancelled = true;
            --owner->invokeCount_;
        }
        if (!inv.call) continue;
        try {
            inv.call();
        } catch (...) {
            LogThrown(inv.owner.get(), "Invoke(\"" + inv.name + "\")");
        }
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

void Scheduler::DropRoutines() {
    for (auto& s : routines_) {
        if (s->handle) s->handle.destroy();
        s->handle = {};
    }
    routines_.clear();
}

}  // namespace engine
