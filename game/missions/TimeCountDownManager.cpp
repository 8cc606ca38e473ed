/*
 * Counts remainingTime down by each frame's delta while isRunning is set, and shows it rounded up
 * to whole seconds. StartAITimer arms it. It then ends either in StopTimer, which raises nothing,
 * or in timerComplete, which invokes onTimeEnd and then emits TimeUp. Both endings pause the timer
 * sound and hide the panel.
 */
#include "game/missions/TimeCountDownManager.h"

#include <cmath>
#include <cstdio>

#include "game/BGMusicManager.h"
#include "game/missions/ActivityManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"

namespace {
// Hundreds of float frame deltas drift a little below the exact sum; without
// the allowance a countdown from 20 would still show 00:16 after 5 s and end
// a frame late.
constexpr float kDrift = 1e-4f;
}  // namespace

TimeCountDownManager* TimeCountDownManager::Instance() {
    return engine::FindInstance(instance);
}

void TimeCountDownManager::OnCreate() {
    if (!instance) instance = this;
    engine::ConnectWhileRegistered<ActivityManager::RunEnded>(instance, *this, [this](const auto&) {
        if (isRunning) StopTimer();
    });
}

void TimeCountDownManager::StartAITimer(std::int32_t timeInSeconds) {
    // A start during a running countdown simply replaces the time left.
    remainingTime = static_cast<float>(timeInSeconds);
    isRunning = true;
    if (engine::GameObject* panel = CountDownPanel.get()) panel->SetActive(true);
    UpdateTimerText(timeInSeconds);
    // Cleared so that the sound can start once in this run too; a countdown of 15 seconds or less
    // starts it on its first counted frame.
    hasTriggeredFifteenSecondEvent = false;
}

void TimeCountDownManager::StopTimer() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        if (media::AudioSource* timer = music->SfxTimerSource.get()) timer->Pause();
    }
    isRunning = false;
    hasTriggeredFifteenSecondEvent = false;
    if (engine::GameObject* panel = CountDownPanel.get()) panel->SetActive(false);
}

void TimeCountDownManager::OnFrame() {
    if (!isRunning) return;
    // Tested before the subtraction, so the frame that uses up the time still draws 00:00 and the
    // completion follows on the next frame.
    if (remainingTime <= kDrift) {
        // Cleared before timerComplete, so an onTimeEnd listener may call StartAITimer and the new
        // countdown keeps running.
        isRunning = false;
        timerComplete();
        return;
    }
    remainingTime -= static_cast<float>(gameObject().engine().Time().deltaTime());
    // Rounds up, so 14.3 s left shows as 15. With 15.00005 s left the allowance gives 14.99995,
    // which also shows 15 instead of 16.
    auto shown = static_cast<std::int32_t>(std::ceil(remainingTime - kDrift));
    UpdateTimerText(shown);
    if (shown <= 15 && !hasTriggeredFifteenSecondEvent) {
        hasTriggeredFifteenSecondEvent = true;
        if (BGMusicManager* music = BGMusicManager::Instance.get()) {
            if (media::AudioSource* timer = music->SfxTimerSource.get()) timer->Play();
        }
    }
}

void TimeCountDownManager::UpdateTimerText(std::int32_t timeInSeconds) {
    // A long frame can overshoot zero: 0.5 s left minus a 2 s frame rounds up to -1, which is
    // shown as 00:00.
    if (timeInSeconds < 0) timeInSeconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", timeInSeconds / 60, timeInSeconds % 60);
    if (ui::Text* t = timerText.get()) t->SetText(text);
}

void TimeCountDownManager::timerComplete() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        if (media::AudioSource* timer = music->SfxTimerSource.get()) timer->Pause();
    }
    if (engine::GameObject* panel = CountDownPanel.get()) panel->SetActive(false);
    remainingTime = 0.f;
    UpdateTimerText(0);
    onTimeEnd.Invoke();
    gameObject().engine().Service<engine::Signals>().Emit(TimeUp{});
    hasTriggeredFifteenSecondEvent = false;
}
