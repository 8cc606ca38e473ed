/*
 * Ties the waits a routine awaits to the current engine's scheduler and clocks, and logs
 * exceptions that escape a routine.
 */
#include "platform/engine/Routine.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; it must not take the frame loop with it.
    try {
        // Rethrows the exception in flight so the handlers below can sort it by type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

namespace detail {

void SetWait(Routine::Handle h, Wait w) {
    // Must precede the move below, which empties w.
    Engine::Current().Scheduler().StampWait(w);
    if (RoutineState* s = h.promise().state) s->wait = std::move(w);
}

// WaitSeconds adds to this: at 12.0, waiting 2.5 gives until = 14.5.
double CurrentGameTime() {
    return Engine::Current().Time().gameTime();
}
double CurrentRealTime() {
    return Engine::Current().Time().realTime();
}

std::shared_ptr<RoutineState> StartChild(Routine::Handle parent, Routine child) {
    // A parent without state gives its child a null owner.
    RoutineState* p = parent.promise().state;
    return Engine::Current().Scheduler().StartRoutineState(p ? p->owner : nullptr,
                                                           std::move(child));
}

}  // namespace detail
}  // namespace engine
