/*
 * Turns a mission object's switching on, its success and its failure into scene events and HUD
 * calls. Switching on is recorded with the ActivityManager before In_It fires; at either ending
 * the scene's event fires before the HUD is told. A missing manager or HUD skips only its own
 * step.
 */
#include "game/missions/Activity.h"

#include "game/missions/ActivityManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/GameObject.h"

void Activity::OnCreate() {
    // Every mission waits switched off until it is accepted.
    gameObject().SetActive(false);
}

void Activity::OnEnable() {
    if (ActivityManager* missions = ActivityManager::Instance()) missions->RecordAccepted(*this);
    In_It.Invoke();
}

void Activity::LevelComplete() {
    Level_Complete.Invoke();
    if (UiManager* hud = UiManager::Instance()) hud->MissionComplete(RewardCash);
}

void Activity::LevelFailed(const std::string& FailReason) {
    Level_Failed.Invoke();
    if (UiManager* hud = UiManager::Instance()) hud->MissionFailed(FailReason);
}
