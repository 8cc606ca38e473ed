#include "game/missions/QuickTimeRampEvent.h"

#include "game/missions/TriggerEvents.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/tween/Factories.h"

namespace {
constexpr float kTimeScaleTween = 0.25f;  // seconds of real time
}  // namespace

void QuickTimeRampEvent::OnStart() {
    uiManager = UiManager::Instance();
}

void QuickTimeRampEvent::OnTriggerEnter(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    // A bike and its rider, or a jumper who lands back in the trigger during
    // the slow motion, enter more than once per jump; one jump pays once.
    if (jumping_) return;
    if (media::VirtualCamera* cam = VirtualCamera.get()) cam->lookAt = &other;
    StartRoutine(Jump());
}

void QuickTimeRampEvent::OnDisable() {
    // Its routine stops with the object; a later jump must not be refused.
    jumping_ = false;
}

engine::Routine QuickTimeRampEvent::Jump() {
    jumping_ = true;
    UiManager* hud = uiManager.get() ? uiManager.get() : UiManager::Instance();
    if (hud) hud->Focus(true);
    media::VirtualCamera* cam = VirtualCamera.get();
    if (cam) cam->gameObject().SetActive(true);
    tween::TimeScale(SlowMotion, kTimeScaleTween);
    co_await engine::WaitSeconds{timeDelay};
    tween::TimeScale(1.f, kTimeScaleTween);
    if (VirtualCamera) VirtualCamera->gameObject().SetActive(false);
    hud = uiManager.get() ? uiManager.get() : UiManager::Instance();
    jumping_ = false;
    if (hud) {
        hud->Focus(false);
        hud->GiveStuntReward(RewardCash);
    } else {
        engine::Log::Error("QuickTimeRampEvent '" + name() + "' has no HUD to pay the reward");
    }
}
