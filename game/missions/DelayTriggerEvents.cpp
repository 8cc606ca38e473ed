/*
 * Each trigger starts a separate coroutine that waits on the chosen clock and then invokes the
 * event.
 */
#include "game/missions/DelayTriggerEvents.h"

void DelayTriggerEvents::TriggerEvent(float Delay) {
    StartRoutine(Wait(Delay));
}

engine::Routine DelayTriggerEvents::Wait(float delay) {
    if (IsUnscaled) {
        co_await engine::WaitRealSeconds{delay};
    } else {
        co_await engine::WaitSeconds{delay};
    }
    Delay_Event.Invoke();
}
