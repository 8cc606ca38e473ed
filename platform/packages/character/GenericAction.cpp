/*
 * Runs the events of the current trigger, which GenericActionTrigger sets and clears as colliders
 * enter and leave. The key press raises OnPressActionInput alone; OnDoAction waits for a call to
 * FireCurrentAction.
 */
#include "platform/packages/character/GenericAction.h"

#include "platform/engine/Engine.h"
#include "platform/media/Animator.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/GenericActionTrigger.h"

namespace packages {

bool GenericAction::FireCurrentAction() {
    GenericActionTrigger* t = current_.get();
    if (!t) return false;
    // Counted before the listeners run, so one that reads actionsDone already sees this action.
    ++actions_;
    t->OnDoAction.Invoke();
    return true;
}

bool GenericAction::PlayActionAnimation() {
    GenericActionTrigger* t = current_.get();
    auto* animator = GetComponent<media::Animator>();
    if (!t || !animator || t->actionAnimation.empty()) return false;
    animator->Play(t->actionAnimation, t->animationLayer);
    return true;
}

void GenericAction::OnFrame() {
    GenericActionTrigger* t = current_.get();
    if (!t || !t->isActiveAndEnabled()) return;
    if (gameObject().engine().Service<VirtualKeys>().GetKeyDown(actionKey))
        t->OnPressActionInput.Invoke();
}

}  // namespace packages
