/*
 * Checks AdMob's rewarded interstitials from load to outcome. A test loads an ad, steps past its
 * one-second fill, requests it and steps past the five seconds on screen. The request's result
 * only tells whether an ad was there to show; how it ended arrives later through the two
 * callbacks, counted in completed and failed.
 */
#include <string>

#include <gtest/gtest.h>

#include "sdk/ads/AdManagersFixture.h"

namespace {

using Placeholders = Tallyra::Placeholders;

class AdmobRVInterTest : public AdManagersFixture {
  protected:
    AdmobRVInterTest() {
        Configure([](nlohmann::ordered_json& d) {
            // Written out here because the fixture's helpers cover only the Inter and RV entries.
            d["RVInters"]["RVInter"] = {{"Enabled", true}, {"Network", 2}};
        });
    }
    bool Request() {
        return rvInter->showAdmobRVInter(
            Placeholders::Shop, [this] { ++completed; }, [this] { ++failed; });
    }
    void LoadAndWait() {
        rvInter->loadAdmobRVInter();
        // The fill takes one second; the rest is margin.
        StepSeconds(1.1);
    }
    int completed = 0;
    int failed = 0;
};

TEST_F(AdmobRVInterTest, ARequestWithoutAnAdFailsOnTheNextFrameAndReloadsAfterTheDelay) {
    MakeFirebaseReady();
    // Differs from the Shop placement that Request passes, so the report shows which of the two
    // was used.
    sdk->fullScreen.Placeholder_RVInter = Placeholders::LevelComplete;
    const int loads = AdmobCalls("RewardedInterstitialAd.Load");
    EXPECT_FALSE(Request());
    EXPECT_EQ(failed, 0);
    StepFrames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    // The report names the SDK's placement, not the one handed in.
    const auto reports = analytics().EventsNamed("AdFailedToShow");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<std::string>(reports[0].parameters[0].value), "LevelComplete");
    EXPECT_DOUBLE_EQ(rvInter->lastRetryDelay(), 2);
    // Just short of the two-second delay; the 0.2 s below go past it.
    StepSeconds(1.9);
    EXPECT_EQ(AdmobCalls("RewardedInterstitialAd.Load"), loads);
    StepSeconds(0.2);
    EXPECT_EQ(AdmobCalls("RewardedInterstitialAd.Load"), loads + 1);
}

TEST_F(AdmobRVInterTest, AWatchedAdCompletesOnceASkippedOneFailsOnce) {
    LoadAndWait();
    EXPECT_TRUE(Request());
    EXPECT_FALSE(sdk->isOpenAdsPaused());  // paused when the content opens, not before
    StepFrames(2);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    StepSeconds(6);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);

    StepSeconds(4);  // the reload after 2 s, filled 1 s later
    // Scripted before the request, so that this viewer leaves before the end.
    market().ScriptRewardedViewer(Network::AdMob, MarketFormat::RewardedInterstitial, false);
    // Only this count is reset, as failed was just seen to be 0.
    completed = 0;
    EXPECT_TRUE(Request());
    StepSeconds(6);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 1);
    // Covers the reload as well, so a second failure report would show.
    StepSeconds(10);
    EXPECT_EQ(failed, 1);
}

TEST_F(AdmobRVInterTest, ALoadWhileOneIsUnderWayOrAnAdIsHeldDoesNothing) {
    rvInter->loadAdmobRVInter();
    rvInter->loadAdmobRVInter();
    EXPECT_EQ(AdmobCalls("RewardedInterstitialAd.Load"), 1);
    StepSeconds(1.1);
    EXPECT_FALSE(rvInter->loading());
    rvInter->loadAdmobRVInter();
    EXPECT_EQ(AdmobCalls("RewardedInterstitialAd.Load"), 1);
    EXPECT_TRUE(rvInter->isRewardedIntertitialAvailable());
}

TEST_F(AdmobRVInterTest, AnExpiredAdIsReplacedByTheNextLoad) {
    // Filled after 1 s and good for 30, the ad has run out by the time 32.1 s have passed.
    Profile(Network::AdMob, MarketFormat::RewardedInterstitial).expirySeconds = 30;
    LoadAndWait();
    StepSeconds(31);
    EXPECT_FALSE(rvInter->isRewardedIntertitialAvailable());
    // Unlike a usable ad in the test above, an expired one doesn't block the load.
    rvInter->loadAdmobRVInter();
    EXPECT_EQ(AdmobCalls("RewardedInterstitialAd.Load"), 2);
    StepSeconds(1.1);
    EXPECT_TRUE(rvInter->isRewardedIntertitialAvailable());
    EXPECT_TRUE(Request());
}

TEST_F(AdmobRVInterTest, ALoadAnsweredTwiceKeepsOneAdAndOneOutcome) {
    market().ScriptLoad(Network::AdMob, MarketFormat::RewardedInterstitial,
                        vendors::Reply::Twice());
    LoadAndWait();
    // Leaves time for the second answer to arrive before the ad is shown.
    StepFrames(2);
    EXPECT_TRUE(Request());
    StepSeconds(6);
    // Either outcome will do, but there must be exactly one.
    EXPECT_EQ(completed + failed, 1);
}

TEST_F(AdmobRVInterTest, APaymentLeavesTheInterstitialSpacingAlone) {
    MakeFirebaseReady();
    LoadAndWait();
    const auto before = sdk->fullScreen.lastAdShownTime;
    // Marks the end of the log, so that only events from this showing are compared.
    const std::size_t from = recorded().size();
    EXPECT_TRUE(Request());
    StepSeconds(6);
    EXPECT_EQ(sdk->fullScreen.lastAdShownTime, before);
    std::vector<std::string> order;
    for (const std::string& e : RecordedSince(from))
        if (e == "firebase:AdPaid" || e == "appsflyer:ad_revenue") order.push_back(e);
    // AppsFlyer hears of the payment before Firebase; other events are filtered out above.
    EXPECT_EQ(order, (std::vector<std::string>{"appsflyer:ad_revenue", "firebase:AdPaid"}));
    EXPECT_TRUE(Logged(T("Rewarded interstitial ad paid 0 USD.")));
}

}  // namespace
