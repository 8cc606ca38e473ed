/*
 * Runs the busted slider as a small state machine driven by the sensor's two signals. Police
 * entering start a delay that OnFrame watches; when it has passed, a routine fills the slider, and
 * police leaving swap that for a draining one. The fill and drain routines both write the slider,
 * so one is stopped before the other starts. A completed fill ends in OnSliderFull, which
 * announces the catch.
 */
#include "game/world/PoliceVehicleCatchManager.h"

#include <algorithm>

#include "game/RemoteValues.h"
#include "game/world/PoliceVehicleCatch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"

PoliceVehicleCatchManager* PoliceVehicleCatchManager::Instance() {
    return engine::FindInstance(instance);
}

void PoliceVehicleCatchManager::OnCreate() {
    if (!instance) instance = this;
    // The sensor's edges; of several managers only the registered one fills.
    engine::ConnectWhileRegistered<PoliceVehicleCatch::PoliceEntered>(
        instance, *this, [this](const auto&) { PoliceEnteringTrigger(); });
    engine::ConnectWhileRegistered<PoliceVehicleCatch::PoliceLeft>(
        instance, *this, [this](const auto&) { PoliceExitingTrigger(); });
}

void PoliceVehicleCatchManager::OnStart() {
    // Replaces the value set in the scene: the fill takes 30 s in easy mode and 8 s otherwise.
    incrementDuration = RemoteValues::EasyMode ? 30.f : 8.f;
}

float PoliceVehicleCatchManager::SliderValue() const {
    ui::Slider* slider = policeVehicleSlider.get();
    return slider ? slider->value() : 0.f;
}

void PoliceVehicleCatchManager::ShowSlider(bool on) {
    if (ui::Slider* slider = policeVehicleSlider.get()) slider->gameObject().SetActive(on);
}

void PoliceVehicleCatchManager::PoliceEnteringTrigger() {
    // A slider that is already partly filled resumes without a new delay. While a delay is
    // pending, further arrivals do not restart it.
    if (SliderValue() != 0.f) {
        StartPoliceEnterLogic();
        return;
    }
    if (isDelayActive) return;
    isDelayActive = true;
    isTriggerDelayed = true;
    delayStartTime = static_cast<float>(engine::Time::time());
    isExitingDuringDelay = false;
}

void PoliceVehicleCatchManager::PoliceExitingTrigger() {
    // Leaving within the delay cancels it before the slider has moved, so there is nothing to
    // drain.
    if (isDelayActive) {
        isExitingDuringDelay = true;
        isDelayActive = false;
        isTriggerDelayed = false;
        return;
    }
    if (incrementCoroutine.Running()) {
        StopRoutine(incrementCoroutine);
        incrementCoroutine = {};
    }
    if (!decrementCoroutine.Running()) decrementCoroutine = StartRoutine(DecreaseSliderValue());
}

void PoliceVehicleCatchManager::OnFrame() {
    if (!isDelayActive) return;
    // With entryDelay 1, police arriving at 12.0 start the fill in the first frame at 13.0 or
    // later.
    if (static_cast<float>(engine::Time::time()) - delayStartTime < entryDelay) return;
    isDelayActive = false;
    if (!isExitingDuringDelay && isTriggerDelayed) {
        StartPoliceEnterLogic();
        isTriggerDelayed = false;
    }
}

void PoliceVehicleCatchManager::StartPoliceEnterLogic() {
    ShowSlider(true);
    if (decrementCoroutine.Running()) {
        StopRoutine(decrementCoroutine);
        decrementCoroutine = {};
    }
    if (!incrementCoroutine.Running()) incrementCoroutine = StartRoutine(IncreaseSliderValue());
}

engine::Routine PoliceVehicleCatchManager::IncreaseSliderValue() {
    // Starts from the current value but takes the full duration whatever that is: from 0.5 with 8
    // s, the slider stands at 0.75 after 4 s. A duration of 0 skips the loop, so there is no
    // division by it.
    float start = SliderValue();
    float elapsed = 0.f;
    while (elapsed < incrementDuration) {
        elapsed += static_cast<float>(engine::Time::delta());
        float t = std::clamp(elapsed / incrementDuration, 0.f, 1.f);
        if (ui::Slider* slider = policeVehicleSlider.get())
            slider->SetValue(start + t * (1.f - start));
        co_await engine::NextFrame{};
    }
    if (ui::Slider* slider = policeVehicleSlider.get()) slider->SetValue(1.f);
    // The handle is cleared before the catch is announced, so listeners find no fill in progress.
    incrementCoroutine = {};
    OnSliderFull();
}

engine::Routine PoliceVehicleCatchManager::DecreaseSliderValue() {
    float start = SliderValue();
    float elapsed = 0.f;
    while (elapsed < decrementDuration) {
        elapsed += static_cast<float>(engine::Time::delta());
        float t = std::clamp(elapsed / decrementDuration, 0.f, 1.f);
        if (ui::Slider* slider = policeVehicleSlider.get())
            slider->SetValue(start + t * (0.f - start));
        co_await engine::NextFrame{};
    }
    // Sets the exact end value before hiding, since PoliceEnteringTrigger compares the slider with
    // 0 to decide on a new delay.
    if (ui::Slider* slider = policeVehicleSlider.get()) slider->SetValue(0.f);
    ShowSlider(false);
    decrementCoroutine = {};
}

void PoliceVehicleCatchManager::OnSliderFull() {
    ShowSlider(false);
    PlayerCaught caught{gameObject()};
    gameObject().engine().Service<engine::Signals>().Emit(caught);
    // The flag is read straight after Emit, so a listener has to set it during the call.
    if (!caught.reported) {
        engine::Log::Debug("PoliceVehicleCatchManager: no HUD to report the catch to");
    }
}
