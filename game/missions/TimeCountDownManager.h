#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

// The mission countdown: minutes and seconds on the HUD, the timer sound from
// the last fifteen seconds on, and "OUT OF TIME" for the running mission when
// it reaches zero.
class TimeCountDownManager : public engine::Component {
  public:
    // Raised on the scene's signals when the countdown reaches zero, after
    // its own onTimeEnd event; the mission sequence fails the running
    // mission "OUT OF TIME".
    struct TimeUp {};

    static TimeCountDownManager* Instance();

    engine::Ref<ui::Text> timerText;
    engine::Ref<engine::GameObject> CountDownPanel;
    engine::SceneEvent onTimeEnd;
    // Kept for the scene to bind; the warning at fifteen seconds is the sound.
    engine::SceneEvent onFifteenSecondMark;
    float remainingTime = 0.f;
    bool isRunning = false;
    bool hasTriggeredFifteenSecondEvent = false;

    void StartAITimer(std::int32_t timeInSeconds);
    void StopTimer();
    void UpdateTimerText(std::int32_t timeInSeconds);

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    static inline engine::Ref<TimeCountDownManager> instance;
    void timerComplete();
};
