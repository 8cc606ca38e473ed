/*
 * Checks how the busted slider fills while police stay near and drains when they leave, by calling
 * the enter and exit handlers directly and stepping simulated time. An entry at zero starts a
 * one-second delay before the slider shows and fills; a full slider hides again and opens the
 * busted panel. Tests call Build first, since it creates the HUD and fetches the pointers the rest
 * relies on.
 */
#include "game/world/PoliceVehicleCatchManager.h"

#include <gtest/gtest.h>

#include "content/CityHud.h"
#include "game/RemoteValues.h"
#include "game/ui/UiManager.h"
#include "platform/ui/Slider.h"
#include "support/EngineTest.h"

// The busted slider on the gameplay HUD, driven by the sensor's two edges.
class PoliceVehicleCatchManagerTest : public EngineTest,
                                      public ::testing::WithParamInterface<bool> {
  protected:
    void Build(bool easy) {
        // Set before the HUD is built and its first frame runs, so the catcher can take its fill
        // duration from it. The value is shared by all tests in the process, so each Build sets it
        // afresh.
        RemoteValues::EasyMode = easy;
        eng->Objects().BeginBuild();
        hud = content::BuildHud(*eng);
        eng->Objects().EndBuild();
        StepFrames(1);
        catcher = PoliceVehicleCatchManager::Instance();
        slider = catcher->policeVehicleSlider.get();
    }

    bool Busted() const { return hud->runEnd.BustedPanel->activeSelf(); }
    bool SliderShown() const { return slider->gameObject().activeSelf(); }

    UiManager* hud = nullptr;
    PoliceVehicleCatchManager* catcher = nullptr;
    ui::Slider* slider = nullptr;
};

TEST_P(PoliceVehicleCatchManagerTest, PoliceStayingFillTheSliderAfterTheEntryDelay) {
    bool easy = GetParam();
    Build(easy);
    double fill = easy ? 30.0 : 8.0;
    EXPECT_FLOAT_EQ(catcher->incrementDuration, static_cast<float>(fill));
    catcher->PoliceEnteringTrigger();
    // 0.95 s and then 0.1 s more straddle the one-second delay.
    StepSeconds(0.95);
    EXPECT_FALSE(SliderShown());
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    StepSeconds(0.1);
    EXPECT_TRUE(SliderShown());
    StepSeconds(fill / 2);
    // Filling began about 0.05 s before this half was stepped, which adds some 0.006 at 8 s,
    // within the tolerance.
    EXPECT_NEAR(slider->value(), 0.5f, 0.02f);
    EXPECT_FALSE(Busted());
    StepSeconds(fill / 2 + 0.1);
    EXPECT_TRUE(Busted());
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_FALSE(SliderShown());
}

INSTANTIATE_TEST_SUITE_P(Difficulty, PoliceVehicleCatchManagerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EasyMode" : "NormalMode"; });

// A suite of its own for tests without a parameter: they use TEST_F and pass a fixed mode to Build
// instead of calling GetParam.
class BustedSliderTest : public PoliceVehicleCatchManagerTest {};

TEST_F(BustedSliderTest, PoliceLeavingWithinTheDelayCauseNothing) {
    Build(false);
    catcher->PoliceEnteringTrigger();
    StepSeconds(0.5);
    catcher->PoliceExitingTrigger();
    StepSeconds(2.0);
    EXPECT_FALSE(SliderShown());
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    // Coming back later starts a fresh one-second delay.
    catcher->PoliceEnteringTrigger();
    // If the earlier 0.5 s still counted, the slider would already be showing here.
    StepSeconds(0.9);
    EXPECT_FALSE(SliderShown());
    StepSeconds(0.2);
    EXPECT_TRUE(SliderShown());
}

TEST_F(BustedSliderTest, DrainFromSixTenthsAndResumeTakesTheWholeFill) {
    Build(false);
    catcher->PoliceEnteringTrigger();
    // One second of delay, then 4.8 s of an 8 s fill, gives 0.6.
    StepSeconds(1.0 + 0.6 * 8.0);
    ASSERT_NEAR(slider->value(), 0.6f, 0.01f);
    catcher->PoliceExitingTrigger();
    StepSeconds(2.0);
    // 5 s drain from 0.6: 2 s later about 0.36 is left.
    EXPECT_NEAR(slider->value(), 0.36f, 0.01f);
    float resumedFrom = slider->value();
    catcher->PoliceEnteringTrigger();  // no delay: the slider is not at 0
    StepSeconds(4.0);
    // The remainder is spread over the whole 8 s, not filled at the old rate: from 0.36, half the
    // time gives 0.36 + 0.32 = 0.68.
    EXPECT_NEAR(slider->value(), resumedFrom + 0.5f * (1.f - resumedFrom), 0.01f);
    StepSeconds(4.1);
    EXPECT_TRUE(Busted());
}

TEST_F(BustedSliderTest, DrainEndsHiddenAtZeroAndASecondPoliceDoesNotRestart) {
    Build(false);
    catcher->PoliceEnteringTrigger();
    // After the delay, 2 s of 8 s put the slider at about 0.25.
    StepSeconds(1.0 + 2.0);
    float before = slider->value();
    catcher->PoliceEnteringTrigger();  // a second collider while the first is in
    StepFrames(1);
    EXPECT_GT(slider->value(), before);
    catcher->PoliceExitingTrigger();
    // Just over the 5 s that a drain takes from any starting value.
    StepSeconds(5.1);
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_FALSE(SliderShown());
}

TEST_F(BustedSliderTest, ANearZeroTimeScaleAlmostStopsTheFill) {
    Build(false);
    catcher->PoliceEnteringTrigger();
    StepSeconds(2.0);
    float before = slider->value();
    eng->Time().SetTimeScale(1e-4f);
    // Ten stepped seconds become 0.001 s of scaled time, which moves an 8 s fill by about 0.0001.
    StepSeconds(10.0);
    EXPECT_NEAR(slider->value(), before, 0.001f);
    EXPECT_FALSE(Busted());
}
