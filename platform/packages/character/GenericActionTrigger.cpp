/*
 * Makes itself the current trigger of the GenericAction that walks in, before raising
 * OnPlayerEnter, so listeners can already fire the action.
 */
#include "platform/packages/character/GenericActionTrigger.h"

#include "platform/engine/GameObject.h"
#include "platform/packages/character/GenericAction.h"

namespace packages {

void GenericActionTrigger::OnTriggerEnter(engine::GameObject& other) {
    if (other.tag() != tagFilter) return;
    GenericAction* action = other.GetComponentInParent<GenericAction>();
    if (action) action->SetCurrentTrigger(this);
    OnPlayerEnter.Invoke();
    if (autoAction && action) action->FireCurrentAction();
}

void GenericActionTrigger::OnTriggerExit(engine::GameObject& other) {
    if (other.tag() != tagFilter) return;
    GenericAction* action = other.GetComponentInParent<GenericAction>();
    // Where two triggers overlap, the one entered last is current, and leaving the other must not
    // clear it.
    if (action && action->currentTrigger() == this) action->SetCurrentTrigger(nullptr);
    OnPlayerExit.Invoke();
}

}  // namespace packages
