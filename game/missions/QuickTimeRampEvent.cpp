#include "game/missions/QuickTimeRampEvent.h"

#include <algorithm>

#include "game/missions/TriggerEvents.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/tween/Factories.h"

namespace {
constexpr float kTimeScaleTween = 0.25f;  // seconds of real time

// Eases the speed of the game beneath any open panel: a pause taken during
// the jump keeps the game still, and closing it comes back to the jump's
// speed of that moment.
void EaseTimeScale(float to) {
    if (!engine::Engine::CurrentOrNull()) return;
    auto& holds = engine::TimeScaleHolds::Current();
    tween::To([&holds] { return holds.beneath(); },
              // An overshooting ease must not ask for a negative scale.
              [&holds](float s) { holds.SetBeneath(std::max(0.f, s)); }, to, kTimeScaleTween)
        .SetUpdate(true);
}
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
    EaseTimeScale(SlowMotion);
    co_await engine::WaitSeconds{timeDelay};
    EaseTimeScale(1.f);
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
