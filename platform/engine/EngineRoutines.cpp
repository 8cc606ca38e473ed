/*
 * Runs coroutines and delayed calls on behalf of components. A routine runs at once up to its
 * first wait, and ResumeRoutines continues it when WaitOver finds that wait ended. Stopping and
 * cancelling only mark entries, which the next pass over the list erases.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

// Timed routines and delayed calls by name.

namespace engine {

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    return RoutineHandle(StartRoutineState(owner, std::move(routine)));
}

std::shared_ptr<RoutineState> Engine::StartRoutineState(Component* owner, Routine routine) {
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
    // Listed before its first run, so a StopRoutines call made from inside that run finds it.
    routines_.push_back(state);
    ResumeOne(state);
    return state;
}

void Engine::ResumeOne(const std::shared_ptr<RoutineState>& state) {
    if (state->done || !state->handle) return;
    state->running = true;
    state->wait = Wait{};
    state->handle.resume();
    state->running = false;
    if (state->handle.done()) state->done = true;
    // Also covers a routine stopped during its own run: its frame can be destroyed only once
    // resume() has returned.
    if (state->done && state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.State();
    if (!s || s->done) return;
    s->done = true;
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
}

void Engine::StopRoutines(Component* owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& s = routines_[i];
        if (s->owner != owner || s->done) continue;
        s->done = true;
        if (!s->running && s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
    }
}

bool Engine::WaitOver(const RoutineState& s, bool endOfFrame) const {
    const Wait& w = s.wait;
    // Counted in passes, two to a frame in Step. A wait with sincePass 7 ends in end-of-frame pass
    // 8; one with sincePass 8 must wait for pass 10.
    if (w.kind == Wait::Kind::EndOfFrame) return endOfFrame && w.sincePass < resumePass_;
    // Other waits last until a later frame, even one of zero seconds.
    if (endOfFrame || w.sinceFrame >= frameCount_) return false;
    switch (w.kind) {
        case Wait::Kind::GameSeconds:
            return gameTime_ + kTimeEpsilon >= w.until;
        case Wait::Kind::RealSeconds:
            return realTime() + kTimeEpsilon >= w.until;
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

void Engine::ResumeRoutines(bool endOfFrame) {
    ++resumePass_;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // A copied pointer, because the routine may start others and make the vector reallocate.
        auto s = routines_[i];
        if (s->done || s->running || !WaitOver(*s, endOfFrame)) continue;
        ResumeOne(s);
    }
    std::erase_if(routines_,
                  [](const std::shared_ptr<RoutineState>& s) { return s->done && !s->running; });
}

void Engine::AddInvoke(Component* owner, const std::string& name, double delay, double rate,
                       std::function<void()> call) {
    invokes_.push_back(
        Invocation{Ref<Component>(owner), name, gameTime_ + delay, rate, std::move(call)});
}

// A null name matches every call of the owner. Entries are only marked, since RunInvokes may be
// walking the list.
void Engine::CancelInvokes(Component* owner, const std::string* name) {
    for (auto& inv : invokes_) {
        if (inv.owner.get() == owner && (!name || inv.name == *name)) inv.cancelled = true;
    }
}

bool Engine::IsInvoking(const Component* owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.get() == owner && (!name || inv.name == *name);
    });
}

void Engine::RunInvokes() {
    // Calls added during this pass wait for the next one.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (gameTime_ + kTimeEpsilon < invokes_[i].due) continue;
        // Copied because the call may add others, moving the stored entries while it runs.
        auto call = invokes_[i].call;
        if (invokes_[i].rate > 0) {
            // Counted from the due time, so lateness does not add up: due 1.0 at rate 0.5, run at
            // 1.01, is next due at 1.5. Each pass makes at most one call per entry.
            invokes_[i].due += invokes_[i].rate;
        } else {
            invokes_[i].cancelled = true;
        }
        if (call) call();
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

}  // namespace engine
