/*
 * Checks rewarded videos from the load through the show to the callbacks, on AdMob and MAX side by
 * side. The placement picks the network: tests set up the configuration, wait for loads, request a
 * video and step time until the simulated viewer is done. Results come from two callback counters,
 * the networks' call counters, the log and the recorded analytics. Some tests call the manager
 * directly to reach its return value or to feed it network events by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/AdManagersFixture.h"

namespace {

using Placeholders = Tallyra::Placeholders;

// Rewarded videos through the SDK's public call, with the completion and the
// failure callbacks counted.
class RVManagerTest : public AdManagersFixture {
  protected:
    // After this, Reward reaches AdMob while Revive and SkipLevel reach MAX. It does not wait for
    // loads, so tests that need a state without a ready ad call it alone.
    void ConfigureBoth() {
        Configure([](nlohmann::ordered_json& d) {
            SetRV(d, "Reward", 2);     // AdMob
            SetRV(d, "Revive", 1);     // MAX
            SetRV(d, "SkipLevel", 3);  // any other code is MAX too
        });
    }
    // The callbacks may run before this returns or in a later frame, so tests step time before
    // they read the counters.
    void Request(Placeholders placement) {
        sdk->showRewardedVideoAds(
            placement, "FreeCash_RV", [this] { ++completed; }, [this] { ++failed; });
    }
    // Loads are answered as engine time passes, so time has to be stepped between asking for an ad
    // and showing it.
    void LoadAndWait() {
        rv->loadRewardedVideoAds();
        StepSeconds(1.1);
    }
    // Both counters add up over the whole test unless it resets them, so later checks include
    // earlier shows.
    int completed = 0;
    int failed = 0;
};

TEST_F(RVManagerTest, NoAdReadyCallsTheFailureBeforeReturningReportsOnceAndLoadsEveryNetwork) {
    MakeFirebaseReady();
    ConfigureBoth();
    // Earlier steps may already have asked for loads, so the checks compare against these starting
    // counts.
    const int admobLoads = AdmobCalls("RewardedAd.Load");
    const int maxLoads = MaxCalls("LoadRewardedAd", kMaxRewarded);
    // The direct call below takes no placement, so the one it reads has to be set by hand.
    Tallyra::Instance()->fullScreen.Placeholder_RV = Placeholders::Reward;
    bool failedInside = false;
    const bool shown = rv->showRewardedVideoAds({}, [&] { failedInside = true; });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(failedInside);
    EXPECT_EQ(EventCount("AdFailedToShow"), 1);
    // Reward is served by AdMob alone, yet the refusal must ask both networks for a new ad.
    EXPECT_EQ(AdmobCalls("RewardedAd.Load"), admobLoads + 1);
    EXPECT_EQ(MaxCalls("LoadRewardedAd", kMaxRewarded), maxLoads + 1);
    // The public call shows its toast for the refusal.
    Request(Placeholders::Revive);
    // No time was stepped between the refused show and the second request, so Revive had no ad
    // ready either.
    const auto toasts = Toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(),
                        "Rewarded Videos are Not Available. Check your internet connection."),
              toasts.end());
}

TEST_F(RVManagerTest, RefusalsBeforeANetworkCallNeitherCallback) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* line;
    };
    // The order matters: the first case clears the initialised flag and the second sets it again,
    // so that its refusal comes from the configuration alone.
    const Case cases[] = {
        {"not initialised", [this] { sdk->session.AdsSDKInitialized = false; },
         "SDK is not Initialized. Make sure you have called init function."},
        {"disabled",
         [this] {
             sdk->session.AdsSDKInitialized = true;
             nlohmann::ordered_json doc = Document(0);
             doc["Revive"]["RV"] = {{"Enabled", false}, {"Network", 1}};
             UseAdsConfig(doc);
         },
         "RV are Disabled from Json for Placeholder: Revive"},
    };
    ConfigureBoth();
    // Ads are ready before the cases run, so a refusal cannot be put down to a missing ad.
    LoadAndWait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        sdk->fullScreen.Placeholder_RV = Placeholders::Revive;
        EXPECT_FALSE(rv->showRewardedVideoAds([this] { ++completed; }, [this] { ++failed; }));
        EXPECT_TRUE(Logged(T(c.line)));
        // Enough time for a video to play out, so a callback that comes late would be counted too.
        StepSeconds(6);
        EXPECT_EQ(completed + failed, 0);
        EXPECT_EQ(MaxCalls("ShowRewardedAd", kMaxRewarded), 0);
    }
}

TEST_F(RVManagerTest, AnAdmobCompletionComesTheFrameAfterTheCloseAMaxOneDuringIt) {
    ConfigureBoth();
    LoadAndWait();
    Request(Placeholders::Reward);
    ASSERT_TRUE(
        StepUntil([&] { return Logged(T("HandleRewardedVideoAdClosed event received")); }, 7));
    // The wait above ends in the frame that logs the close; AdMob's completion is due one frame
    // later.
    StepFrames(1);
    EXPECT_EQ(completed, 1);

    // Both networks log the same close line. Without clearing, the next wait would end at once on
    // AdMob's line.
    log.Clear();
    StepSeconds(1.1);
    Request(Placeholders::Revive);
    ASSERT_TRUE(
        StepUntil([&] { return Logged(T("HandleRewardedVideoAdClosed event received")); }, 7));
    // Read without stepping another frame, because MAX completes during the close. The 2 is one
    // AdMob completion plus this one.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(failed, 0);
}

TEST_F(RVManagerTest, OtherNetworkCodesAreServedByMax) {
    ConfigureBoth();
    LoadAndWait();
    Request(Placeholders::SkipLevel);
    EXPECT_EQ(MaxCalls("ShowRewardedAd", kMaxRewarded), 1);
    EXPECT_EQ(AdmobCalls("RewardedAd.Show"), 0);
}

TEST_F(RVManagerTest, ASkippedVideoGrantsNothingAndAStaleRewardNeverPaysALaterOne) {
    ConfigureBoth();
    LoadAndWait();
    // A reward that reached the manager with no show of its own.
    rv->OnRewardedAdReceivedRewardEvent(kMaxRewarded, {});
    // The scripted viewer leaves early. If the stray reward above were kept, this show would
    // wrongly count as completed.
    market().ScriptRewardedViewer(Network::Max, MarketFormat::Rewarded, false);
    Request(Placeholders::Revive);
    StepSeconds(6);
    EXPECT_EQ(completed, 0);
    // Skipping is not a failure, so neither callback runs.
    EXPECT_EQ(failed, 0);

    market().ScriptRewardedViewer(Network::AdMob, MarketFormat::Rewarded, false);
    StepSeconds(1.1);
    Request(Placeholders::Reward);
    StepSeconds(6);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Logged(T("Rewarded Video Ad is not completed or callback is Null.")));
    // The next watched video pays exactly once.
    StepSeconds(1.1);
    Request(Placeholders::Revive);
    StepSeconds(6);
    // Exactly 1 after two skipped videos and one watched: neither the stray reward nor the skipped
    // shows are paid later.
    EXPECT_EQ(completed, 1);
}

TEST_F(RVManagerTest, TheLoaderNeverDestroysTheAdOnScreen) {
    ConfigureBoth();
    LoadAndWait();
    Request(Placeholders::Reward);
    // Lets the video reach the screen, so the count taken next is that of a playing ad.
    StepFrames(2);
    const int loads = AdmobCalls("RewardedAd.Load");
    // A MAX retry or an availability check asks for loads while it plays.
    rv->loadRewardedVideoAds();
    // The second argument allows loading, and still no load may start while the ad is on screen.
    EXPECT_FALSE(rv->isRewardedVideoAdAvailable(Placeholders::Reward, true));
    EXPECT_EQ(AdmobCalls("RewardedAd.Load"), loads);
    StepSeconds(6);
    EXPECT_EQ(completed, 1);
    // Its close asks for the next one.
    EXPECT_EQ(AdmobCalls("RewardedAd.Load"), loads + 1);
}

TEST_F(RVManagerTest, AvailabilityWithoutLoadingNeverStartsALoad) {
    ConfigureBoth();
    const int admobLoads = AdmobCalls("RewardedAd.Load");
    const int maxLoads = MaxCalls("LoadRewardedAd", kMaxRewarded);
    // With false as the second argument, the check may only report. The unchanged counts below
    // prove it for both networks.
    EXPECT_FALSE(rv->isRewardedVideoAdAvailable(Placeholders::Reward, false));
    EXPECT_FALSE(rv->isRewardedVideoAdAvailable(Placeholders::Revive, false));
    EXPECT_EQ(AdmobCalls("RewardedAd.Load"), admobLoads);
    EXPECT_EQ(MaxCalls("LoadRewardedAd", kMaxRewarded), maxLoads);
    EXPECT_TRUE(Logged(T("Admob RewardedAd is Null")));
}

TEST_F(RVManagerTest, MaxLoadFailuresAreRetriedAtTheGrowingDelays) {
    ConfigureBoth();
    std::vector<double> delays;
    for (int i = 0; i < 7; ++i) {
        // Failures are fed in with no success between them, so the delay doubles from 2 and stops
        // at 64: the seventh would be 128 but stays at 64.
        rv->OnRewardedAdLoadFailedEvent(kMaxRewarded, {});
        delays.push_back(rv->lastRetryDelay());
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    const int loads = MaxCalls("LoadRewardedAd", kMaxRewarded);
    // Only the first retry, due after 2 seconds, falls inside this step; the next is due after 4.
    // One extra load also shows that later failures do not cancel it.
    StepSeconds(2.05);
    EXPECT_EQ(MaxCalls("LoadRewardedAd", kMaxRewarded), loads + 1);
}

struct ReplyCase {
    const char* name;
    vendors::Reply reply;
};

std::ostream& operator<<(std::ostream& os, const ReplyCase& c) {
    return os << c.name;
}

class RVCallbacksOnce : public RVManagerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(RVCallbacksOnce, EachRequestHearsAtMostOnceWhateverTheNetworkAnswers) {
    ConfigureBoth();
    // Scripted before the load below, so that load gets the reply under test.
    for (Network network : {Network::AdMob, Network::Max})
        market().ScriptLoad(network, MarketFormat::Rewarded, GetParam().reply);
    rv->loadRewardedVideoAds();
    StepSeconds(4);
    for (Placeholders placement : {Placeholders::Reward, Placeholders::Revive}) {
        // Reset for each placement, because the limit of one callback applies to a single request.
        completed = 0;
        failed = 0;
        Request(placement);
        StepSeconds(8);
        EXPECT_LE(completed + failed, 1) << ToString(placement);
        // A repeated close of the same show calls nothing more.
        if (placement == Placeholders::Revive) rv->OnRewardedAdHiddenEvent(kMaxRewarded, {});
        StepFrames(2);
        EXPECT_LE(completed + failed, 1) << ToString(placement);
    }
}

// The late reply comes after 3 seconds, inside the 4 seconds the test waits before its first
// request.
INSTANTIATE_TEST_SUITE_P(ScriptedLoads, RVCallbacksOnce,
                         ::testing::Values(ReplyCase{"AtOnce", vendors::Reply::AtOnce()},
                                           ReplyCase{"Twice", vendors::Reply::Twice()},
                                           ReplyCase{"Late", vendors::Reply::After(3)},
                                           ReplyCase{"Failing",
                                                     vendors::Reply::Failing("no fill", 3)},
                                           ReplyCase{"Never", vendors::Reply::Never()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RVManagerTest, PaymentsAreReportedInEachNetworksOrder) {
    MakeFirebaseReady();
    ConfigureBoth();
    LoadAndWait();
    // Marks the end of the record so far, so that only entries made from this show on are
    // compared.
    std::size_t from = recorded().size();
    Request(Placeholders::Revive);  // MAX: impression, AppsFlyer, then FirebaseManager
    StepSeconds(1);
    std::vector<std::string> maxOrder;
    for (const std::string& e : RecordedSince(from))
        if (e == "firebase:ad_impression" || e == "firebase:AdPaid" || e == "appsflyer:ad_revenue")
            maxOrder.push_back(e);
    // Comparing the whole list also catches a missing or repeated report, not just a wrong order.
    EXPECT_EQ(maxOrder, (std::vector<std::string>{"firebase:ad_impression", "appsflyer:ad_revenue",
                                                  "firebase:AdPaid"}));
    // Lets the MAX video finish before the AdMob one is requested, so their reports do not mix.
    StepSeconds(6);
    from = recorded().size();
    Request(Placeholders::Reward);  // AdMob: FirebaseManager, then AppsFlyer; no impression event
    StepSeconds(1);
    std::vector<std::string> admobOrder;
    for (const std::string& e : RecordedSince(from))
        if (e == "firebase:ad_impression" || e == "firebase:AdPaid" || e == "appsflyer:ad_revenue")
            admobOrder.push_back(e);
    EXPECT_EQ(admobOrder, (std::vector<std::string>{"firebase:AdPaid", "appsflyer:ad_revenue"}));
    EXPECT_TRUE(Logged(T("Admob Ad Paid.")));
}

}  // namespace
