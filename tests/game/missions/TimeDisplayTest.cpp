/*
 * Tests a clock component that shows game time as HH:MM. Build() creates the clock and its text
 * inside one build bracket and steps a frame so the clock has started. The tests then read
 * startTime, elapsedSeconds and the text, or write elapsedSeconds to move the clock.
 */
#include "game/missions/TimeDisplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

class TimeDisplayTest : public EngineTest {
  protected:
    TimeDisplay* Build() {
        eng->Objects().BeginBuild();
        clock = eng->CreateObject("Clock")->AddComponent<TimeDisplay>();
        clock->timeDisplay = eng->CreateObject("ClockText")->AddComponent<ui::Text>();
        eng->Objects().EndBuild();
        StepFrames(1);
        return clock;
    }
    TimeDisplay* clock = nullptr;
};

TEST_F(TimeDisplayTest, StartsAtARandomTimeOfTodayWithinOneDay) {
    using namespace std::chrono;
    // 14:00 local: every start later in the day than that comes out negative
    // before the day is folded in, and must read like any other time.
    auto firstDay = floor<days>(eng->clock().UtcNow());
    for (int d = 0; d < 40; ++d) {
        SCOPED_TRACE(d);
        // Each day draws its own start.
        auto day = firstDay + days(d);
        eng->clock().Set(day + hours(14), 0);
        Build();
        float elapsed = clock->elapsedSeconds;
        EXPECT_GE(elapsed, 0.f);
        EXPECT_LT(elapsed, 86400.f);
        auto start = clock->startTime - day;
        double startSeconds = duration<double>(start).count();
        // A 20:00 start gives 14 - 20 = -6 h, and the added day makes it 18 h (64800 s). A 10:00
        // start gives 4 + 24 = 28 h, which fmod brings back to 4 h.
        double expected = std::fmod(14 * 3600.0 - startSeconds + 86400.0, 86400.0);
        EXPECT_NEAR(elapsed, expected, 1.0);
        char text[16];
        int shown = static_cast<int>(elapsed);
        std::snprintf(text, sizeof text, "%02d:%02d", shown / 3600 % 24, shown % 3600 / 60);
        EXPECT_EQ(clock->timeDisplay->text(), text);
        // The text has an object of its own, so it is destroyed separately before the next day's
        // build.
        eng->Objects().Destroy(&clock->gameObject());
        eng->Objects().Destroy(&clock->timeDisplay->gameObject());
        StepFrames(1);
    }
}

TEST_F(TimeDisplayTest, DrawsNothingFromTheWorldsRandomSource) {
    // One draw by the clock would put the two sequences out of step.
    engine::Random same(1234);
    Build();
    EXPECT_EQ(eng->random().Range(0, 1000000), same.Range(0, 1000000));
}

TEST_F(TimeDisplayTest, RunsOnGameTimeAndWrapsAtMidnight) {
    Build();
    // This is 23:58:59.5, so one second gives 23:59:00.5 and sixty more give 0.5 s past midnight.
    clock->elapsedSeconds = 86400.f - 60.5f;
    StepSeconds(1.0);
    EXPECT_EQ(clock->timeDisplay->text(), "23:59");
    StepSeconds(60.0);
    EXPECT_EQ(clock->timeDisplay->text(), "00:00");
    EXPECT_LT(clock->elapsedSeconds, 2.f);
    // An hour of frames keeps its hour.
    StepSeconds(3600.0);
    EXPECT_EQ(clock->timeDisplay->text(), "01:00");
    eng->Time().SetTimeScale(0.f);
    StepSeconds(600.0);
    EXPECT_EQ(clock->timeDisplay->text(), "01:00");
}

}  // namespace
