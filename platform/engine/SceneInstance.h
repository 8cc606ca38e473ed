#pragma once

#include <cstdint>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Signals.h"

namespace engine {

// The look-up behind a manager's static Instance(): the cached one while it
// lives; else the first active one among the loaded scenes of the current
// engine, which is then cached. None when there is no engine or no such
// object; a destroyed one reads as none, so the next look-up finds its
// successor.
template <class T>
T* FindInstance(Ref<T>& cache) {
    if (T* cached = cache.get()) return cached;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    T* found = e->Objects().FindFirst<T>();
    if (found) cache = found;
    return found;
}

// Whether `self` is the one the look-up reaches now: of several of a kind,
// only that one answers what the scene's signals carry to the kind.
template <class T>
bool IsRegistered(Ref<T>& cache, T* self) {
    return FindInstance(cache) == self;
}

// Connects `self` to the scene's signal E: `act(e)` runs for each E raised
// while `self` is the registered one of its kind (IsRegistered), so of
// several only the one the look-up reaches answers; listeners hear E in the
// order they connected. The listener goes with `self`.
template <class E, class T, class Act>
Signals::Token ConnectWhileRegistered(Ref<T>& cache, T& self, Act act) {
    return self.gameObject().engine().template Service<Signals>().template Connect<E>(
        self, [&cache, &self, act = std::move(act)](const E& e) {
            if (IsRegistered(cache, &self)) act(e);
        });
}

// From OnCreate: the first of its kind to wake registers; a later one leaves
// the registered one in place. True when `self` is the registered one.
template <class T>
bool ClaimInstance(Ref<T>& cache, T* self) {
    if (!cache) cache = self;
    return cache.get() == self;
}

// From OnDestroy: forgets `self` if it is the registered one, so a look-up
// made while it is on its way out does not answer with it.
template <class T>
void ReleaseInstance(Ref<T>& cache, T* self) {
    if (cache.get() == self) cache.reset();
}

// What a component keeps of another type's registered instance instead of
// asking T::Instance() in every method: the one it found, while that one
// lives and its object is not being destroyed, else a fresh look-up. It
// answers what T::Instance() would, for a T whose registered instance is
// replaced only once it is destroyed (none registered, destroyed or
// replaced: the look-up runs again), and it never dangles. A T that hands
// its registration over while the holder still lives is not held this way.
template <class T>
class HeldInstance {
  public:
    T* get() const {
        // One whose object is being destroyed may already have let its
        // registration go (ReleaseInstance in its OnDestroy): the look-up
        // answers for it then.
        T* held = held_.get();
        if (held && !held->gameObject().destroyed()) return held;
        T* found = T::Instance();
        held_ = found;
        return found;
    }
    T* operator->() const { return get(); }

  private:
    mutable Ref<T> held_;
};

// What a component keeps of a manager that lives among the current engine's
// services (its static Instance() answers the current engine's one): the one
// it found, while the same engine is current, else a fresh look-up. A
// service lives as long as its engine, and a new engine is told from an old
// one by its serial, so the held one never dangles.
template <class T>
class HeldService {
  public:
    T* get() const {
        Engine* e = Engine::CurrentOrNull();
        const std::uint64_t serial = e ? e->serial() : 0;
        if (serial != 0 && serial == serial_) return held_;
        held_ = T::Instance();
        serial_ = serial;
        return held_;
    }
    T* operator->() const { return get(); }

  private:
    mutable T* held_ = nullptr;
    mutable std::uint64_t serial_ = 0;  // of the engine held_ belongs to; 0 for none
};

}  // namespace engine
