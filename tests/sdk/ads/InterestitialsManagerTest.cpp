/*
 * Takes interstitials from load to close on scripted networks and simulated time, mostly through
 * the SDK's public show call. A request passes the configuration, session, spacing and readiness
 * gates; a shown ad reports its payment, and its close runs the caller's action. Failures on MAX
 * feed a retry count that sets the next delay. Between requests the time of the last ad, the pause
 * of open ads, that count and the pending close action live on, so many tests show a second ad to
 * see what the first left behind. A normal fill takes 1 s and an ad stays up for 5 s, which is
 * where the steps of 1.1 s and 6 s come from.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/AdManagersFixture.h"

namespace {

using Placeholders = Tallyra::Placeholders;

class InterestitialsManagerTest : public AdManagersFixture {
  protected:
    // Asks through the SDK's public call, as the game does.
    bool Show(Placeholders placement, std::function<void()> onClose = {}) {
        // The result tells whether the request was accepted, not whether an ad appeared: with a
        // scripted display failure it is still true. An empty action stands for a show without
        // one.
        return sdk->ShowInterestitial(placement, "Test_Inter", std::move(onClose));
    }
    void LoadAndWait() {
        // Loads for both networks go out from this one call, and the extra 0.1 s lets the 1 s fill
        // be handled before the test goes on.
        inters->loadInterestitials();
        StepSeconds(1.1);
    }
};

// ---- the gates of a show, in order

struct GateCase {
    const char* name;
    // Edits the configuration document for the case, which lets a row change a single key after
    // the common set-up.
    std::function<void(nlohmann::ordered_json&)> config;
    int session;
    // With an ad loaded beforehand, a refusal can come from the gate under test alone and not from
    // an empty stock.
    bool loadFirst;
    bool shown;
    const char* line;  // the line the refusal (or show) logs; "" none
    // Also stands for the expected load, since the refusal that reports is the one that asks for a
    // new ad.
    bool reportsFailedToShow;
};

std::ostream& operator<<(std::ostream& os, const GateCase& c) {
    return os << c.name;
}

class InterGates : public InterestitialsManagerTest,
                   public ::testing::WithParamInterface<GateCase> {};

TEST_P(InterGates, EachGateRefusesWithItsOwnLine) {
    const GateCase& c = GetParam();
    MakeFirebaseReady();  // before the configuration: its start-up takes the app's own
    Configure(c.config);
    FirebaseManager::Instance()->logAdRequests = true;
    sdk->session.SDKsessionNumber = c.session;
    if (c.loadFirst) LoadAndWait();
    // Drops the events of the start-up and the load, so the counts below belong to the show
    // itself.
    analytics().ClearEvents();
    const int loadsBefore = MaxCalls("LoadInterstitial", kMaxInter1);
    EXPECT_EQ(Show(Placeholders::GamePlay), c.shown);
    if (*c.line) {
        EXPECT_TRUE(Logged(T(c.line))) << c.line;
    }
    EXPECT_EQ(EventCount("AdFailedToShow"), c.reportsFailedToShow ? 1 : 0);
    // Only the refusal that finds nothing ready starts a load.
    EXPECT_EQ(MaxCalls("LoadInterstitial", kMaxInter1) - loadsBefore,
              c.reportsFailedToShow ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, InterGates,
    ::testing::Values(
        GateCase{"Disabled",
                 [](nlohmann::ordered_json& d) {
                     AdManagersFixture::SetInter(d, "GamePlay", 1);
                     // Has to come after SetInter, so that this value is the one that stays in the
                     // document.
                     d["GamePlay"]["Inter"]["Enabled"] = false;
                 },
                 1, true, false, "Inter are Disabled from Json for Placeholder: GamePlay", false},
        GateCase{"SessionTooLow",
                 [](nlohmann::ordered_json& d) {
                     // After the placement come the network, the double-ad flag and the first
                     // session. Needing 3 in session 2 is refused and logged as needed/current,
                     // "3/2"; the next row shows that session 3 itself passes.
                     AdManagersFixture::SetInter(d, "GamePlay", 1, false, 3);
                 },
                 2, true, false, "Inters Cannot be Shown Due to Session Number. 3/2", false},
        GateCase{"SessionReached",
                 [](nlohmann::ordered_json& d) {
                     AdManagersFixture::SetInter(d, "GamePlay", 1, false, 3);
                 },
                 3, true, true, "", false},
        GateCase{"NothingReady",
                 [](nlohmann::ordered_json& d) { AdManagersFixture::SetInter(d, "GamePlay", 1); },
                 1, false, false, "Max Inter Ad Failed to Show.", true},
        GateCase{"AdmobNothingReady",
                 [](nlohmann::ordered_json& d) { AdManagersFixture::SetInter(d, "GamePlay", 2); },
                 1, false, false, "Admob Inter Ad Failed to Show.", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterestitialsManagerTest, SpacingIsAStrictGreaterThanAndItsRefusalNeitherReportsNorLoads) {
    MakeFirebaseReady();
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    LoadAndWait();
    analytics().ClearEvents();
    sdk->switches.adTimerInter = 30;
    // No frame is stepped between this line and the show, so the age of the last ad is 30 s, equal
    // to the spacing, and equal is still refused.
    sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow() - std::chrono::seconds(30);
    const int loads = MaxCalls("LoadInterstitial", kMaxInter1);
    EXPECT_FALSE(Show(Placeholders::GamePlay));
    EXPECT_TRUE(Logged(T("Cannot Show Ads because of time.")));
    EXPECT_EQ(EventCount("AdFailedToShow"), 0);
    EXPECT_EQ(MaxCalls("LoadInterstitial", kMaxInter1), loads);
    // One millisecond over the spacing is enough. The ad shown now is the one loaded at the start,
    // because the refusal neither used it up nor asked for another.
    sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow() - std::chrono::milliseconds(30001);
    EXPECT_TRUE(Show(Placeholders::GamePlay));
    EXPECT_EQ(MaxCalls("ShowInterstitial", kMaxInter1), 1);
}

TEST_F(InterestitialsManagerTest, DoubleAdsShowBothMaxUnitsAndCallTheCloseActionOnce) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "LevelComplete", 1, true); });
    LoadAndWait();
    EXPECT_TRUE(inters->maxAdAvailable());
    EXPECT_TRUE(inters->doubleAdAvailable());
    int closed = 0;
    EXPECT_TRUE(Show(Placeholders::LevelComplete, [&] { ++closed; }));
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    StepSeconds(6);  // unit 1 on screen for 5 s, then unit 2 at once
    // At 6 s unit 1 has closed and unit 2 is still up until about 10 s, so the action ran at the
    // first close. The second check, at 12 s, proves that unit 2's close did not run it again.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Logged(T("Showing Double Ads. For LevelComplete")));
    EXPECT_TRUE(Logged(T("Showing D Ad or Showing MID 3")));
    EXPECT_EQ(MaxCalls("ShowInterstitial", kMaxInter1), 1);
    EXPECT_EQ(MaxCalls("ShowInterstitial", kMaxInter2), 1);
    StepSeconds(6);
    EXPECT_EQ(closed, 1);
    // Both units are asked for again once the double ad has closed.
    EXPECT_GE(MaxCalls("LoadInterstitial", kMaxInter1), 2);
    EXPECT_GE(MaxCalls("LoadInterstitial", kMaxInter2), 2);
}

TEST_F(InterestitialsManagerTest, DoubleAdNotReadyLeavesTheFirstUnitForTheNextAskingCheck) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "LevelComplete", 1, true); });
    // Only unit 1 is loaded; unit 2 was never asked for.
    max().LoadInterstitial(kMaxInter1);
    StepSeconds(1.1);
    ASSERT_TRUE(inters->maxAdAvailable());
    ASSERT_FALSE(inters->doubleAdAvailable());
    const int loads = MaxCalls("LoadInterstitial", kMaxInter1);
    EXPECT_TRUE(Show(Placeholders::LevelComplete));
    StepSeconds(5.5);
    EXPECT_TRUE(Logged(T("Double Ad is Not Loaded.")));
    // When unit 1 of a double placement has to go alone, its close starts no load, so the stock
    // stays empty until somebody asks for one.
    EXPECT_EQ(MaxCalls("LoadInterstitial", kMaxInter1), loads);
    // The ad break's check asks for a load when nothing is ready.
    EXPECT_FALSE(sdk->isInterestitialAvailable(Placeholders::LevelComplete, true));
    EXPECT_EQ(MaxCalls("LoadInterstitial", kMaxInter1), loads + 1);
    StepSeconds(1.1);
    EXPECT_TRUE(inters->maxAdAvailable());
}

TEST_F(InterestitialsManagerTest, ACloseActionOfARefusedRequestNeverFiresOnALaterClose) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    int refusedCalled = 0;
    int shownCalled = 0;
    // The refused request itself starts the load that the next step waits for, so no separate load
    // call is needed. Its action must be dropped at the refusal and not kept for the ad that this
    // load brings.
    EXPECT_FALSE(Show(Placeholders::GamePlay, [&] { ++refusedCalled; }));  // nothing loaded yet
    StepSeconds(1.1);
    EXPECT_TRUE(Show(Placeholders::GamePlay, [&] { ++shownCalled; }));
    StepSeconds(6);
    EXPECT_EQ(shownCalled, 1);
    // A later ad shown without an action of its own closes without calling either.
    StepSeconds(1.1);
    EXPECT_TRUE(Show(Placeholders::GamePlay));
    StepSeconds(6);
    EXPECT_EQ(refusedCalled, 0);
    EXPECT_EQ(shownCalled, 1);
}

TEST_F(InterestitialsManagerTest, AMaxDisplayFailureEndsTheRequestAsARefusalAndRetries) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    LoadAndWait();
    market().ScriptDisplayFailure(Network::Max, MarketFormat::Interstitial);
    int closed = 0;
    // Accepted, since the ad was loaded; the failure arrives in the frames after the call. It uses
    // up the ad and counts as attempt 1, which gives a delay of 2 s.
    EXPECT_TRUE(Show(Placeholders::GamePlay, [&] { ++closed; }));
    StepFrames(3);
    EXPECT_FALSE(inters->maxAdAvailable());
    EXPECT_EQ(inters->retryAttempts(), 1);
    EXPECT_DOUBLE_EQ(inters->lastRetryDelay(), 2);
    StepSeconds(3.5);  // the retry after 2 s, filled 1 s later
    EXPECT_TRUE(inters->maxAdAvailable());
    EXPECT_TRUE(Show(Placeholders::GamePlay));
    StepSeconds(6);
    // The second ad has closed by now. Had the failed request's action been kept, that close would
    // have run it.
    EXPECT_EQ(closed, 0);
    // Leaves ample time after the close for the pause to end, so that a failed display followed by
    // a normal show cannot hold open ads back for good.
    StepSeconds(15);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

TEST_F(InterestitialsManagerTest, AdmobGoesOnAfterADisplayFailureAndAfterItsAdExpires) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "Selection", 2); });
    // Shortens the life of a loaded AdMob ad to 60 s, so that the 61 s step below outlasts it.
    Profile(Network::AdMob, MarketFormat::Interstitial).expirySeconds = 60;
    LoadAndWait();
    ASSERT_TRUE(inters->isInterestitialReadyToShow(Placeholders::Selection, false));
    market().ScriptDisplayFailure(Network::AdMob, MarketFormat::Interstitial);
    EXPECT_TRUE(Show(Placeholders::Selection));
    StepFrames(3);
    const int loads = AdmobCalls("InterstitialAd.Load");
    // Passing true turns the check into a request as well: it answers false and starts one load.
    // The same happens after the expiry, which makes loads + 2 in all.
    EXPECT_FALSE(inters->isInterestitialReadyToShow(Placeholders::Selection, true));
    EXPECT_EQ(AdmobCalls("InterstitialAd.Load"), loads + 1);
    StepSeconds(1.1);
    ASSERT_TRUE(inters->isInterestitialReadyToShow(Placeholders::Selection, false));

    StepSeconds(61);  // the held ad expires
    EXPECT_FALSE(inters->isInterestitialReadyToShow(Placeholders::Selection, true));
    EXPECT_EQ(AdmobCalls("InterstitialAd.Load"), loads + 2);
    StepSeconds(1.1);
    EXPECT_TRUE(Show(Placeholders::Selection));
}

TEST_F(InterestitialsManagerTest, RetriesWaitTwoToTheAttemptsUpToSixtyFourAndASuccessDoesNotReset) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    market().SetNoFill(Network::Max, MarketFormat::Interstitial, true);
    inters->loadInterestitials();
    std::vector<double> delays;
    std::vector<double> loadTimes;
    // Each failure (1 s after its request) schedules the next load after the delay.
    for (int i = 0; i < 3; ++i) {
        // Taken before the failure, so the second wait below ends at the retry and not at the load
        // that is failing. Both waits allow 70 s, more than the longest delay of 64 s.
        const int loads = MaxCalls("LoadInterstitial", kMaxInter1);
        ASSERT_TRUE(StepUntil([&] { return inters->retryAttempts() == i + 1; }, 70));
        delays.push_back(inters->lastRetryDelay());
        ASSERT_TRUE(
            StepUntil([&] { return MaxCalls("LoadInterstitial", kMaxInter1) > loads; }, 70));
        loadTimes.push_back(eng->Time().realTime());
    }
    ASSERT_TRUE(StepUntil([&] { return inters->retryAttempts() == 4; }, 5));
    delays.push_back(inters->lastRetryDelay());
    // The fourth retry fills; the count stays where it was.
    market().SetNoFill(Network::Max, MarketFormat::Interstitial, false);
    ASSERT_TRUE(StepUntil([&] { return inters->maxAdAvailable(); }, 20));
    EXPECT_EQ(inters->retryAttempts(), 4);
    // Later failures (a display failure counts as well) go on from there.
    for (int i = 0; i < 3; ++i) {
        // Calls the failure handler directly to move the count from 4 to 7 without sitting through
        // the long delays.
        inters->MaxOnInterstitialLoadFailedEvent(kMaxInter1, {});
        delays.push_back(inters->lastRetryDelay());
    }
    // Attempts 1 to 6 give 2, 4, 8, 16, 32 and 64. Attempt 7 would give 128 and is held at 64.
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    // The gap between two retries is the 1 s until the second one fails plus the delay of that
    // failure: 1 + 4 for attempt 2, then 1 + 8 for attempt 3.
    EXPECT_NEAR(loadTimes[1] - loadTimes[0], 1 + 4, 0.05);
    EXPECT_NEAR(loadTimes[2] - loadTimes[1], 1 + 8, 0.05);
}

TEST_F(InterestitialsManagerTest, AMaxPaymentIsReportedInTheManagersOrder) {
    MakeFirebaseReady();
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    LoadAndWait();
    const std::size_t from = recorded().size();
    ASSERT_TRUE(Show(Placeholders::GamePlay));
    StepSeconds(1);
    // The first of each report after the show, in the order they were sent.
    const std::vector<std::string> events = RecordedSince(from);
    // Gives the index of the first entry that starts with the prefix, or -1 when there is none.
    auto first = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1L;
    };
    const long impression = first("firebase:ad_impression");
    const long byteBrew = first("bytebrew:");
    const long adPaid = first("firebase:AdPaid");
    const long appsFlyer = first("appsflyer:ad_revenue");
    // Checking the first index for presence is enough: a later report that is missing has -1,
    // which cannot be greater than the one before it, so the chain below fails.
    ASSERT_GE(impression, 0);
    EXPECT_LT(impression, byteBrew);
    EXPECT_LT(byteBrew, adPaid);
    EXPECT_LT(adPaid, appsFlyer);

    const auto impressions = analytics().EventsNamed("ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    std::vector<std::string> names;
    for (const auto& p : impressions[0].parameters) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                               "ad_format", "value", "currency"}));
    // The indexes follow the order of names checked above, and std::get throws if a parameter
    // holds another type, so the types are tested as well.
    EXPECT_EQ(std::get<std::string>(impressions[0].parameters[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(impressions[0].parameters[2].value), kMaxInter1);
    EXPECT_DOUBLE_EQ(std::get<double>(impressions[0].parameters[4].value), 0.01);
    EXPECT_EQ(std::get<std::string>(impressions[0].parameters[5].value), "USD");
    // One second into the show the ad is still on screen; the 5 s after it carry the test past the
    // close.
    EXPECT_TRUE(sdk->fullScreen.AdShowingAtTheMoment);
    StepSeconds(5);
    EXPECT_FALSE(sdk->fullScreen.AdShowingAtTheMoment);
}

TEST_F(InterestitialsManagerTest, AMaxPaymentBeforeFirebaseIsReadySkipsOnlyTheImpressionEvent) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    LoadAndWait();
    const std::size_t from = recorded().size();
    ASSERT_TRUE(Show(Placeholders::GamePlay));
    StepSeconds(1);
    const auto events = RecordedSince(from);
    EXPECT_EQ(std::count(events.begin(), events.end(), "firebase:ad_impression"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "appsflyer:ad_revenue"), 1);
}

TEST_F(InterestitialsManagerTest, ACloseReportedTwiceCallsTheActionOnce) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "GamePlay", 1); });
    LoadAndWait();
    int closed = 0;
    ASSERT_TRUE(Show(Placeholders::GamePlay, [&] { ++closed; }));
    StepSeconds(6);
    // The real close has already run the action, and this delivers a second one by hand. The
    // action must have been cleared when it was first used.
    inters->MaxOnInterstitialHiddenEvent(kMaxInter1, {});
    EXPECT_EQ(closed, 1);
}

TEST_F(InterestitialsManagerTest, AnAdmobCloseCallsTheActionOnTheNextFrameOnce) {
    Configure([](nlohmann::ordered_json& d) { SetInter(d, "Selection", 2); });
    // One load is answered twice, and the second answer must not lead to a second run of the
    // action at the close.
    market().ScriptLoad(Network::AdMob, MarketFormat::Interstitial, vendors::Reply::Twice());
    LoadAndWait();
    int closed = 0;
    ASSERT_TRUE(Show(Placeholders::Selection, [&] { ++closed; }));
    ASSERT_TRUE(StepUntil([&] { return Logged(T("AdmobInterHandleAdClosed event received")); }, 7));
    // Not inside AdMob's close event: the manager's own frame delivers it.
    StepFrames(1);
    EXPECT_EQ(closed, 1);
    // Further frames would bring out an action that the manager forgot to clear after delivering
    // it.
    StepSeconds(2);
    EXPECT_EQ(closed, 1);
}

}  // namespace

namespace {

struct InterReplyCase {
    const char* name;
    vendors::Reply load;
    bool displayFails;
};

std::ostream& operator<<(std::ostream& os, const InterReplyCase& c) {
    return os << c.name;
}

class InterCallbacksOnce : public InterestitialsManagerTest,
                           public ::testing::WithParamInterface<InterReplyCase> {};

TEST_P(InterCallbacksOnce, ACloseActionRunsAtMostOnceWhateverTheNetworkAnswers) {
    const InterReplyCase& c = GetParam();
    Configure([](nlohmann::ordered_json& d) {
        SetInter(d, "GamePlay", 1);
        SetInter(d, "Selection", 2);
    });
    // GamePlay runs on MAX and Selection on AdMob, so both networks get the same script and the
    // loop below takes each in turn.
    for (Network n : {Network::Max, Network::AdMob}) {
        market().ScriptLoad(n, MarketFormat::Interstitial, c.load);
        if (c.displayFails) market().ScriptDisplayFailure(n, MarketFormat::Interstitial);
    }
    LoadAndWait();
    // Together with LoadAndWait this makes 5.1 s, enough for the Late row's answer after 3 s.
    StepSeconds(4);
    for (Placeholders placement : {Placeholders::GamePlay, Placeholders::Selection}) {
        int closed = 0;
        Show(placement, [&] { ++closed; });
        StepSeconds(8);
        // Adds a stray close on MAX, sent even when no ad was shown, which must not run the action
        // a second time.
        if (placement == Placeholders::GamePlay)
            inters->MaxOnInterstitialHiddenEvent(kMaxInter1, {});
        // AdMob's action is delivered on the manager's frame after the close event, so frames have
        // to pass before the count is read.
        StepFrames(2);
        // At most one, not exactly one: in rows such as Never no ad can be shown, and then the
        // action rightly does not run.
        EXPECT_LE(closed, 1) << ToString(placement);
        // A later ad shown with no action of its own calls nothing.
        LoadAndWait();
        Show(placement);
        StepSeconds(8);
        EXPECT_LE(closed, 1) << ToString(placement);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScriptedAnswers, InterCallbacksOnce,
    ::testing::Values(InterReplyCase{"AtOnce", vendors::Reply::AtOnce(), false},
                      InterReplyCase{"Twice", vendors::Reply::Twice(), false},
                      InterReplyCase{"Late", vendors::Reply::After(3), false},
                      InterReplyCase{"Failing", vendors::Reply::Failing("no fill", 3), false},
                      InterReplyCase{"Never", vendors::Reply::Never(), false},
                      InterReplyCase{"DisplayFails", vendors::Reply::AtOnce(), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
