#include <string>

#include "platform/vendors/market/AdMarket.h"
#include "sdk/TallyraSplashFixture.h"

namespace {

class TallyraPauseTest : public TallyraSplashFixture {
  protected:
    // Both replies have to be set before Launch(), because the launch is what uses them.
    Tallyra* Started() {
        consent().updateReply = vendors::consent::Reply::Never();
        // No launch ad: its trip away from the app would be a return of its own.
        eng->Service<vendors::market::AdMarket>().SetNoFill(vendors::market::Network::AdMob,
                                                            std::nullopt, true);
        Tallyra* sdk = Launch();
        StepFrames(2);
        return sdk;
    }
};

TEST_F(TallyraPauseTest, PauseIsReleasedFifteenGameSecondsAfterTheLastRelease) {
    Tallyra* sdk = Started();
    sdk->pauseOpenAdsTemporarily();
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    EXPECT_TRUE(Logged(T("Temporary OpenAds Paused Enabled")));
    sdk->enableOpenAdsWhichWereTemporarilyPaused();
    StepSeconds(10);
    // A new release restarts the 15 s.
    sdk->enableOpenAdsWhichWereTemporarilyPaused();
    StepSeconds(10);
    EXPECT_TRUE(sdk->getIfOpenAdsArePaused());
    eng->Time().SetTimeScale(0);
    StepSeconds(30);
    EXPECT_TRUE(sdk->getIfOpenAdsArePaused());
    eng->Time().SetTimeScale(1);
    StepSeconds(5.1);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
    EXPECT_EQ(LoggedCount(T("Temporary OpenAds Paused Disabled")), 1);
}

// The platform brings the launch's own focus event with the first frame; the
// SDK passes over it, so the first real trip away is the first it tells of.
TEST_F(TallyraPauseTest, TheLaunchFocusIsIgnoredAndAReturnWhilePausedRestartsTheRelease) {
    Tallyra* sdk = Started();
    EXPECT_FALSE(Logged(T("The App is No Longer in Bckground")));
    eng->SetFocus(false);
    EXPECT_TRUE(Logged(T("The App is in Bckground")));
    sdk->pauseOpenAdsTemporarily();
    eng->SetFocus(true);
    EXPECT_EQ(LoggedCount(T("The App is No Longer in Bckground")), 1);
    EXPECT_TRUE(Logged(T("Cannot Show Open Ads because they are Temporarily Disabled.")));
    StepSeconds(14.9);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    StepSeconds(0.2);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

// A full-screen ad covers the app while the player also leaves it: the one
// return to the app is told once, when both have ended.
TEST_F(TallyraPauseTest, AReturnFromATripAwayDuringAnAdIsToldOnce) {
    Started();
    eng->CoverApp();  // an ad comes on screen
    eng->SetFocus(false);
    eng->UncoverApp();  // it closes while the player is away
    StepSeconds(1);
    eng->SetFocus(true);
    EXPECT_EQ(LoggedCount(T("The App is in Bckground")), 1);
    EXPECT_EQ(LoggedCount(T("The App is No Longer in Bckground")), 1);
}

TEST_F(TallyraPauseTest, OfflineReturnDoesNothing) {
    Tallyra* sdk = Started();
    eng->SetFocus(false);
    sdk->pauseOpenAdsTemporarily();
    eng->app().SetReachability(engine::Reachability::None);
    log.Clear();
    eng->SetFocus(true);
    // A second round trip is needed because the first return after a launch is treated apart, as
    // the test above shows.
    eng->SetFocus(false);
    eng->SetFocus(true);
    EXPECT_TRUE(log.Texts().empty());
    // Longer than the 15 s release, so a countdown started by an offline return would have ended
    // the pause by now.
    StepSeconds(20);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
}

TEST_F(TallyraPauseTest, AdBreakTimerRunsOnceOrRepeatsInGameTime) {
    Tallyra* sdk = Started();
    sdk->switches.EnableAdBreak = true;
    sdk->switches.AdBreakTimer = 60;
    int once = 0;
    sdk->setAdBreakCallBack([&] { ++once; }, true);
    EXPECT_TRUE(Logged(T("AdBreak Started")));
    StepSeconds(59.9);
    EXPECT_EQ(once, 0);
    StepSeconds(0.2);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(Logged(T("AdBreak Set to Run Only Once.")));
    StepSeconds(120);
    EXPECT_EQ(once, 1);

    int repeated = 0;
    sdk->switches.AdBreakTimer = 60;  // remote configuration has applied its own period by now
    sdk->setAdBreakCallBack([&] { ++repeated; }, false);
    StepSeconds(60.1);
    eng->Time().SetTimeScale(0);
    StepSeconds(200);
    EXPECT_EQ(repeated, 1);
    eng->Time().SetTimeScale(1);
    StepSeconds(60);
    EXPECT_EQ(repeated, 2);
    EXPECT_EQ(LoggedCount(T("AdBreak Timer Restarted.")), 2);
    sdk->stopAdBreakLogic();
    sdk->stopAdBreakLogic();
    EXPECT_EQ(LoggedCount(T("AdBreak Coroutine Stopped.")), 2);
    StepSeconds(120);
    EXPECT_EQ(repeated, 2);
}

TEST_F(TallyraPauseTest, AdBreakTimerNeedsTheSwitchAndStoppingNothingSaysSo) {
    Tallyra* sdk = Started();
    sdk->switches.EnableAdBreak = false;
    bool called = false;
    sdk->setAdBreakCallBack([&] { called = true; }, true);
    EXPECT_TRUE(Logged(T("AdBreak is Disabled..Make sure it is enabled.")));
    sdk->stopAdBreakLogic();
    EXPECT_TRUE(Logged(T("AdBreak Coroutine is Null so there is nothing to Stop.")));
    StepSeconds(100);
    EXPECT_FALSE(called);
}

}  // namespace
