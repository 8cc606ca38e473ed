#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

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

}  // namespace engine
