/*
 * Keeps a mission's object off from creation; switching it on announces the acceptance, then fires
 * the scene event. Both endings work the other way round: scene event first, signal second.
 */
#include "game/missions/Activity.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signals.h"

void Activity::OnCreate() {
    // Every mission waits switched off until it is accepted.
    gameObject().SetActive(false);
}

void Activity::OnEnable() {
    gameObject().engine().Service<engine::Signals>().Emit(Accepted{*this});
    In_It.Invoke();
}

void Activity::LevelComplete() {
    Level_Complete.Invoke();
    gameObject().engine().Service<engine::Signals>().Emit(Completed{RewardCash});
}

void Activity::LevelFailed(const std::string& FailReason) {
    Level_Failed.Invoke();
    // The signal carries a reference to the reason, so a listener that keeps the text must copy
    // it.
    gameObject().engine().Service<engine::Signals>().Emit(Failed{FailReason});
}
