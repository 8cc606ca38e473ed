/*
 * Invokes OnAction before destroying the component, because the event is a member of it.
 */
#include "game/missions/OneTimeEventTrigger.h"

#include "platform/engine/Engine.h"

void OneTimeEventTrigger::PerformAction() {
    OnAction.Invoke();
    gameObject().engine().Objects().Destroy(this);
}
