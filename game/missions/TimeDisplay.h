#pragma once

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

// The HUD clock: a time of day that starts at a random hour and minute of
// today and runs on with game time, so the city's day passes as the game's
// does.
class TimeDisplay : public engine::Component {
  public:
    engine::Ref<ui::Text> timeDisplay;
    engine::Clock::TimePoint startTime{};
    // Seconds into the shown day, 0 up to (not including) 86400.
    float elapsedSeconds = 0.f;

    void ShowTime();

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    // The running sum. A float near 86400 moves in steps of 1/128 s, so
    // adding a 1/60 s frame to it would lose about a sixteenth of every
    // second; the field shows this value.
    double elapsed_ = 0;
};
