/*
 * Checks the timed ad break: after each period of game time a countdown runs on a panel and an
 * interstitial is then requested through the SDK. The fixture configures the placement and
 * switches, AddAdBreak() adds the panel, text and component, and the tests step time and count the
 * show calls that reach MAX. Timing is checked just before and just after each expected moment.
 * The last test leaves the break aside and checks that the AddsCalling facade passes placements
 * and callbacks on to the SDK.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/AddsCalling.h"
#include "game/RemoteValues.h"
#include "game/ui/AdBreak.h"
#include "platform/ui/Text.h"
#include "sdk/ads/AdManagersFixture.h"

namespace {

using Placeholders = Tallyra::Placeholders;

// The gameplay scene's ad break over the SDK with its managers: MAX
// interstitials for placement AdBreak, a 90 s period and a 3 s countdown.
class AdBreakTest : public AdManagersFixture {
  protected:
    AdBreakTest() {
        Configure([](nlohmann::ordered_json& d) { SetInter(d, "AdBreak", 1); });
        sdk->switches.EnableAdBreak = true;
        sdk->switches.AdBreakTimer = 90;
        sdk->switches.adTimerInter = 30;
    }

    // The fields are set right after the component is added and before the first frame, so the
    // break starts with its panel, text and countdown in place. The panel begins hidden, as the
    // tests expect between breaks.
    void AddAdBreak(int countdown = 3) {
        engine::GameObject* canvas = eng->CreateObject("AdBreakCanvas");
        panel = eng->CreateObject("AdBreakPanel", canvas);
        text = eng->CreateObject("AdbreakText", panel)->AddComponent<ui::Text>();
        panel->SetActive(false);
        adBreak = eng->CreateObject("Ads")->AddComponent<AdBreak>();
        adBreak->AdBreakPanel = panel;
        adBreak->AdbreakText = text;
        adBreak->time = countdown;
        StepFrames(1);
    }
    int Shows() { return MaxCalls("ShowInterstitial", kMaxInter1); }

    engine::GameObject* panel = nullptr;
    ui::Text* text = nullptr;
    AdBreak* adBreak = nullptr;
};

TEST_F(AdBreakTest, AfterEachPeriodItCountsDownOnThePanelAndAsksForTheInterstitial) {
    inters->loadInterestitials();
    AddAdBreak();
    // The break starts at 90 s and the text drops at 91, 92 and 93, when the ad is requested. The
    // checks at 90.5, 91.5, 92.5 and 93.5 sit mid-second, so a frame more or less does not matter.
    StepSeconds(89.5);
    EXPECT_FALSE(panel->activeSelf());
    StepSeconds(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text(), "3");
    StepSeconds(1);
    EXPECT_EQ(text->text(), "2");
    StepSeconds(1);
    EXPECT_EQ(text->text(), "1");
    EXPECT_EQ(Shows(), 0);
    StepSeconds(1);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(Shows(), 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(sdk->fullScreen.Inter_subPlaceholder, "Ad_Break_Inter");
    // The next break comes a full period after the countdown.
    StepSeconds(89);
    EXPECT_EQ(Shows(), 1);
    StepSeconds(5);
    EXPECT_EQ(Shows(), 2);
}

TEST_F(AdBreakTest, AFailedTestWaitsAFullPeriodAndTheAvailabilityTestStillLoads) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool loadsAsked;
    };
    // Each test, in order, stops the ones after it.
    const Case cases[] = {
        {"spacing",
         [this] {
             // A last ad dated an hour ahead keeps the spacing test failing for the whole run, so
             // the availability test is not reached and no load is requested.
             sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow() + std::chrono::hours(1);
         },
         false},
        {"nothing ready", [] {}, true},
        {"switched off",
         [this] {
             inters->loadInterestitials();
             sdk->switches.EnableAdBreak = false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        if (!adBreak) AddAdBreak();
        // Lets a load requested by the case settle before the count is taken, so that only loads
        // requested by the break itself are counted.
        StepSeconds(1.1);
        const int loads = MaxCalls("LoadInterstitial", kMaxInter1);
        // Ends about 91 s in, when a break that had gone ahead would have its panel up.
        StepSeconds(90);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(Shows(), 0);
        EXPECT_EQ(MaxCalls("LoadInterstitial", kMaxInter1) > loads, c.loadsAsked);
        adBreak->gameObject().SetActive(false);
        eng->Objects().Destroy(&adBreak->gameObject());
        adBreak = nullptr;
        StepFrames(1);
        // Dates the last ad an hour back, so that the next case passes the spacing test.
        sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow() - std::chrono::hours(1);
    }
}

TEST_F(AdBreakTest, WithoutItsPanelTheCountdownStillDelaysTheAd) {
    RemoteValues::AdBreakUI = false;
    inters->loadInterestitials();
    AddAdBreak();
    StepSeconds(90.1);
    EXPECT_FALSE(panel->activeSelf());
    // The countdown text is still written although its panel stays hidden.
    EXPECT_EQ(text->text(), "3");
    // Reaches 92.9 s, just short of 93. The next step passes it.
    StepSeconds(2.8);
    EXPECT_EQ(Shows(), 0);
    StepSeconds(0.3);
    EXPECT_EQ(Shows(), 1);
}

TEST_F(AdBreakTest, ACountdownOfZeroAsksAtOnce) {
    inters->loadInterestitials();
    AddAdBreak(0);
    // With nothing to count, the text shows 0 and the request goes out as soon as the period ends.
    StepSeconds(90.1);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(Shows(), 1);
}

TEST_F(AdBreakTest, AGamePausedAtTimeScaleZeroHoldsTheBreak) {
    inters->loadInterestitials();
    AddAdBreak();
    StepSeconds(50);
    eng->Time().SetTimeScale(0);
    StepSeconds(300);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Shows(), 0);
    eng->Time().SetTimeScale(1);
    // 50 + 41 = 91 s of game time, so the 300 s spent at scale zero did not count towards the
    // period. The countdown is held in the same way below.
    StepSeconds(41);
    EXPECT_TRUE(panel->activeSelf());
    eng->Time().SetTimeScale(0);
    StepSeconds(60);
    EXPECT_EQ(Shows(), 0);
    eng->Time().SetTimeScale(1);
    StepSeconds(3.1);
    EXPECT_EQ(Shows(), 1);
}

TEST_F(AdBreakTest, TheFacadeForwardsBothRequestsUnchanged) {
    Configure([](nlohmann::ordered_json& d) {
        SetInter(d, "GamePlay", 1);
        SetRV(d, "Reward", 1);
    });
    auto* facade = eng->CreateObject("Facade")->AddComponent<AddsCalling>();
    StepFrames(1);
    EXPECT_EQ(AddsCalling::Instance(), facade);
    inters->loadInterestitials();
    rv->loadRewardedVideoAds();
    StepSeconds(1.1);
    facade->ShowInterestitial(Placeholders::GamePlay, "Pause_Inter", {});
    EXPECT_EQ(sdk->fullScreen.Placeholder_Inter, Placeholders::GamePlay);
    EXPECT_EQ(sdk->fullScreen.Inter_subPlaceholder, "Pause_Inter");
    // Lets the interstitial run its course before the rewarded video is requested.
    StepSeconds(6);
    int completed = 0;
    facade->ShowRewardedVideoAd(Placeholders::Reward, "FreeCash_RV", [&] { ++completed; }, {});
    EXPECT_EQ(sdk->fullScreen.RV_subPlaceholder, "FreeCash_RV");
    StepSeconds(6);
    EXPECT_EQ(completed, 1);
    facade->ShowBanner("x");
    facade->ShowBigBanner("x");
    // Neither banner call above makes MAX create a banner.
    EXPECT_EQ(MaxCalls("CreateBanner", "max-banner"), 0);
}

}  // namespace
