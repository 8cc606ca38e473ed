/*
 * Exercises the ByteBrew connector against a controllable service: start-up with its retries, the
 * switch that turns it off, and the reports it builds for levels, ads, power-ups and custom
 * events. Tests that need a working connector call ReadyByteBrew, which lets the service
 * initialise at once and clears the log, while the start-up tests add the connector themselves and
 * step time. Reports pass through the helper into the service's recorded lists, where names, keys
 * and values are read back. The helper keeps the level, its start time and its ad counts between
 * calls, so the order of calls within a test matters.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "sdk/analytics/ByteBrewHelper.h"
#include "tests/sdk/analytics/AnalyticsFixture.h"

namespace {

using vendors::bytebrew::ProgressionType;

const char* const kRetryLine = "Tallyra BB:: Remote fetch failed. Retrying...";

class ByteBrewTest : public AnalyticsTest {};

// The log lines mark the tries, one in the first frame and one after each 3 s. At 2.9 s the count
// is still 1 and at 3.1 s it is 2. The 60 s that follow run well past the last retry, so an
// endless series would push the count above 12.
TEST_F(ByteBrewTest, NeverInitialisingRetriesElevenTimesThreeSecondsApart) {
    bytebrew().initialiseAfterSeconds = -1;
    AddByteBrewConnector();
    StepFrames(1);
    EXPECT_EQ(LoggedCount(kRetryLine), 1);
    StepSeconds(2.9);
    EXPECT_EQ(LoggedCount(kRetryLine), 1);
    StepSeconds(0.2);
    EXPECT_EQ(LoggedCount(kRetryLine), 2);
    StepSeconds(60);
    // The first try and eleven retries, 33 s of them, and no more.
    EXPECT_EQ(LoggedCount(kRetryLine), 12);
    EXPECT_EQ(bytebrew().updateRegistrations(), 0);
}

TEST_F(ByteBrewTest, OfflineFirstFrameTriesOnceAndSchedulesNothing) {
    // Reachability is set before the connector exists, since its first frame already looks at it.
    // The 40 s wait is longer than the 33 s of a full retry series, so a single line means that no
    // retry was scheduled.
    eng->app().SetReachability(engine::Reachability::None);
    AddByteBrewConnector();
    StepSeconds(40);
    EXPECT_EQ(LoggedCount(kRetryLine), 1);
}

// The first try comes before the service is initialised and logs the retry line; the retry about 3
// s later finds it ready and asks for the values. Ten seconds leave room for further retries, so
// the counts of 1 show that the series ended there.
TEST_F(ByteBrewTest, RetryAfterInitialisationAsksForRemoteValuesOnce) {
    int updates = 0;
    ByteBrewHelper* helper = AddByteBrewConnector();
    StepFrames(1);
    // Set before the retry is due, so that the update has a callback to run.
    helper->setRemoteConfigOnSuccess([&] { ++updates; });
    StepSeconds(10);
    EXPECT_EQ(LoggedCount(kRetryLine), 1);
    EXPECT_EQ(LoggedCount("Tallyra BB:: Fetching Byte Brew Remote Values"), 1);
    EXPECT_EQ(bytebrew().updateRegistrations(), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(Logged("Tallyra BB:: Byte Brew Update Started"));
    EXPECT_TRUE(Logged("Tallyra BB:: Byte Brew Update End"));
}

TEST_F(ByteBrewTest, UpdateWithoutACallbackSaysSo) {
    AddByteBrewConnector();
    StepSeconds(6);
    EXPECT_TRUE(Logged("Tallyra BB:: Bytebrew Remote Values are not set."));
}

// The first connector keeps Instance. The later one removes its whole object, not just its
// component, and the service sees a single initialise request.
TEST_F(ByteBrewTest, SecondConnectorDestroysItsOwnObject) {
    ByteBrewHelper* first = AddByteBrewConnector();
    engine::GameObject* second = eng->CreateObject("ByteBrew (copy)");
    second->AddComponent<ByteBrewHelper>();
    StepFrames(2);
    EXPECT_EQ(ByteBrewHelper::Instance.get(), first);
    EXPECT_EQ(eng->Objects().Find("ByteBrew (copy)"), nullptr);
    EXPECT_EQ(bytebrew().initialiseRequests(), 1);
}

TEST_F(ByteBrewTest, SwitchedOffEveryOperationOnlyLogsItsLine) {
    // Turned off before the component is added, because its Awake and Start lines are expected
    // too. AddByteBrewConnector cannot be used here, as it turns the switch on.
    sdk->scene.EnableByteBrew = false;
    ByteBrewHelper* helper = eng->CreateObject("ByteBrew")->AddComponent<ByteBrewHelper>();
    StepFrames(1);
    const auto info = MaxInfo();
    helper->setRemoteConfigOnSuccess([] {});
    helper->fetchByteBrewRemoteConfig();
    EXPECT_FALSE(helper->isByteBrewInitialized());
    helper->logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1,
                                LevelFailReason::NotApplicable);
    helper->logPowerUpUsage(PowerUpNames::PowerUp1, "x");
    helper->logEvent("E");
    helper->logCustomEvent("E", "p", "v");
    helper->AdWatched(AdFormats::Interestitial);
    helper->ResetAds();
    helper->logMaxAdData(AdStatus::AdPaid, AdFormats::Banner, "Menu", "s", &info);
    helper->logAdmobData(AdStatus::AdClick, AdFormats::Banner, "Menu", "s", nullptr);

    // The endings differ in punctuation and in the place of the full stop, so each line is spelled
    // out and not built from the method's name.
    const std::string p = "Tallyra BB:: Bytebrew is DISABLED from Tallyra Prefab";
    for (const std::string& line : {
             p + ", Make sure you have enabled it before using. Awake",
             p + ", Make sure you have enabled it before using Start.",
             p + ", Make sure you have enabled it before using setRemoteConfigOnSuccess.",
             p + ". Enable it before using. FetchByteBrew",
             p + ", Make sure you have enabled it before using. isByteBrewInitialized",
             p + ", Make sure you have enabled it before using. loglevelProgression",
             p + ", Make sure you have enabled it before using. logPowerUp",
             p + ", Make sure you have enabled it before using. LogEvent",
             p + ", Make sure you have enabled it before using. logCustomEvent",
             p + ", Make sure you have enabled it before using AdWatched.",
             p + ", Make sure you have enabled it before using. ResetAds",
             std::string("Tallyra BB:: Cannot Log MaxData to BB Either BB is Disabled False or Rev "
                         "Data to BB is Disabled False"),
             std::string("Tallyra BB:: Cannot Log AdmobData to BB Either BB is Disabled False or "
                         "Rev Data to BB is Disabled False"),
         }) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_FALSE(ByteBrewHelper::Instance);
    EXPECT_EQ(bytebrew().initialiseRequests(), 0);
    EXPECT_TRUE(bytebrew().customEvents().empty());
}

TEST_F(ByteBrewTest, LinesAreWrittenEvenWithTheSdkLogSwitchedOff) {
    // The retry line has to appear all the same: the connector's lines do not obey this switch.
    sdk->switches.EnableLogs = false;
    AddByteBrewConnector();
    StepFrames(1);
    EXPECT_TRUE(Logged(kRetryLine));
}

TEST_F(ByteBrewTest, ProgressionEventsCarryTimeAndAdsOfTheLevel) {
    eng->Time().SetFrameDelta(0.25);  // whole quarter seconds, so the level time is exact
    ByteBrewHelper* helper = ReadyByteBrew();
    firebase().SendRevDataToBB = true;
    const auto info = MaxInfo();
    const auto paid = Paid(20000);

    helper->logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 3,
                                LevelFailReason::NotApplicable);
    // Each network reports one interstitial payment, which makes InterWatched 2. The rewarded
    // video and the rewarded interstitial together make RVWatched 2.
    helper->logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, "LevelFailed", "i", &info);
    helper->logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, "LevelFailed", "i", &paid);
    helper->logMaxAdData(AdStatus::AdPaid, AdFormats::RewardedVideo, "Reward", "r", &info);
    helper->logAdmobData(AdStatus::AdPaid, AdFormats::RewardedInterestitial, "Reward", "ri", &paid);
    // 50 frames of 0.25 s make exactly 12.5 s. No frame runs between the three reports that
    // follow, so failure and completion measure the same level time.
    StepSeconds(12.5);
    helper->logLevelProgression(LevelStatus::LevelFailed, LevelType::Classic, 3,
                                LevelFailReason::OutOfTime);
    helper->logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 3,
                                LevelFailReason::NotApplicable);
    helper->logLevelProgression(LevelStatus::LevelSkip, LevelType::Classic, 3,
                                LevelFailReason::NotApplicable);

    using P = vendors::bytebrew::EventParams;
    auto start = bytebrew().CustomEventsNamed("LevelStart");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].params,
              (P{{"LevelNo", "3"}, {"LevelType", "Classic"}, {"CurrentDay", "2"}}));
    auto failed = bytebrew().CustomEventsNamed("LevelFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].params, (P{{"LevelNo", "3"},
                                   {"LevelType", "Classic"},
                                   {"TimeTaken", "12.5"},
                                   {"InterWatched", "2"},
                                   {"RVWatched", "2"},
                                   {"FailReason", "OutOfTime"},
                                   {"CurrentDay", "2"}}));
    auto complete = bytebrew().CustomEventsNamed("LevelComplete");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(Keys(complete[0].params),
              (std::vector<std::string>{"LevelNo", "LevelType", "TimeTaken", "InterWatched",
                                        "RVWatched", "CurrentDay"}));
    EXPECT_EQ(bytebrew().CustomEventsNamed("LevelSkip").size(), 1u);

    // Skipping sends no progression event.
    ASSERT_EQ(bytebrew().progressionEvents().size(), 3u);
    EXPECT_EQ(bytebrew().progressionEvents()[0].type, ProgressionType::Started);
    EXPECT_EQ(bytebrew().progressionEvents()[1].type, ProgressionType::Failed);
    EXPECT_EQ(bytebrew().progressionEvents()[2].type, ProgressionType::Completed);
    // The level type travels as the environment and the level number, as text, as the stage.
    EXPECT_EQ(bytebrew().progressionEvents()[2].environment, "Classic");
    EXPECT_EQ(bytebrew().progressionEvents()[2].stage, "3");

    EXPECT_TRUE(Logged("Tallyra BB:: LevelStart : Classic : 3"));
    EXPECT_TRUE(
        Logged("Tallyra BB:: LevelFailed : Classic : 3 : 12.5Sec : 2INT : 2RV : OutOfTime"));
    EXPECT_TRUE(Logged("Tallyra BB:: LevelComplete : Classic : 3 : 12.5Sec : 2INT : 2RV"));

    // Two interstitial payments and one rewarded video each send an ad event;
    // the rewarded interstitial counts as rewarded but sends none.
    ASSERT_EQ(bytebrew().adEvents().size(), 3u);
    // Ad events stand in the order of the reports: the interstitials at 0 and 1, the rewarded
    // video at 2.
    EXPECT_EQ(bytebrew().adEvents()[0].type, vendors::bytebrew::AdType::Interstitial);
    EXPECT_EQ(bytebrew().adEvents()[0].location, "LevelFailed");
    EXPECT_EQ(bytebrew().adEvents()[2].type, vendors::bytebrew::AdType::Reward);

    // The next level start resets the counts: that level's completion
    // counts no ad.
    helper->logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 4,
                                LevelFailReason::NotApplicable);
    helper->logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 4,
                                LevelFailReason::NotApplicable);
    const auto completions = bytebrew().CustomEventsNamed("LevelComplete");
    ASSERT_EQ(completions.size(), 2u);
    const vendors::bytebrew::EventParams& next = completions[1].params;
    for (const char* key : {"InterWatched", "RVWatched"}) {
        EXPECT_NE(
            std::find(next.begin(), next.end(), std::pair<std::string, std::string>(key, "0")),
            next.end())
            << key;
    }
}

// Without a start, the time runs from when the connector was built. ReadyByteBrew steps two frames
// of 0.5 s after building it, which is 1 s, and the 9 s that follow give 10. The frame length
// therefore has to be set before the helper is made.
TEST_F(ByteBrewTest, CompletionWithoutAStartCountsFromTheConnectorsConstruction) {
    eng->Time().SetFrameDelta(0.5);
    ByteBrewHelper* helper = ReadyByteBrew();
    StepSeconds(9);
    helper->logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 1,
                                LevelFailReason::NotApplicable);
    auto complete = bytebrew().CustomEventsNamed("LevelComplete");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].params[2], (std::pair<std::string, std::string>{"TimeTaken", "10"}));
}

TEST_F(ByteBrewTest, AdEventsCarryWhatEachNetworkAndStatusHas) {
    ByteBrewHelper* helper = ReadyByteBrew();
    firebase().SendRevDataToBB = true;
    const auto info = MaxInfo(0.0125);
    const auto paid = Paid(1234567, "EUR");
    struct Case {
        const char* label;
        std::function<void()> send;
        std::string event;
        std::vector<std::string> keys;
    };
    // The AdMob click has no AdValue behind it and so lacks currency and revenue, while the MAX
    // click takes them from its AdInfo. The MAX request leaves out the placement, the source and
    // the revenue. The AdMob payment has to stay last, because the value checks after the loop
    // read the newest event.
    const Case cases[] = {
        {"max request",
         [&] { helper->logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, "Menu", "s", &info); },
         "AdRequest",
         {"LevelNo", "AdPlatform", "Currency", "LevelType", "AdFormat"}},
        {"max click",
         [&] { helper->logMaxAdData(AdStatus::AdClick, AdFormats::Banner, "Menu", "s", &info); },
         "AdClick",
         {"Placeholder", "SubPlaceholder", "LevelNo", "AdSource", "AdPlatform", "AdUnitName",
          "Currency", "Revenue", "LevelType", "AdFormat", "CurrentDay"}},
        {"admob click",
         [&] { helper->logAdmobData(AdStatus::AdClick, AdFormats::Banner, "Menu", "s", nullptr); },
         "AdClick",
         {"Placeholder", "LevelNo", "AdPlatform", "LevelType", "AdFormat"}},
        {"admob payment",
         [&] { helper->logAdmobData(AdStatus::AdPaid, AdFormats::MedRect, "Menu", "s", &paid); },
         "AdPaid",
         {"Placeholder", "SubPlaceholder", "LevelNo", "AdPlatform", "Currency", "Revenue",
          "LevelType", "AdFormat", "CurrentDay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Events of earlier cases stay in the list, so growth by one is what proves a single event
        // per report.
        const std::size_t before = bytebrew().customEvents().size();
        c.send();
        ASSERT_EQ(bytebrew().customEvents().size(), before + 1);
        EXPECT_EQ(bytebrew().customEvents().back().name, c.event);
        EXPECT_EQ(Keys(bytebrew().customEvents().back().params), c.keys);
    }
    const auto& admobPaid = bytebrew().customEvents().back().params;
    EXPECT_EQ(admobPaid[4].second, "EUR");
    // AdMob counts in micros: 1234567 / 1000000 = 1.234567. Index 5 is Revenue in the payment's
    // key order.
    EXPECT_EQ(admobPaid[5].second, "1.234567");
    const auto clicks = bytebrew().CustomEventsNamed("AdClick");
    // Index 0 is the MAX click, sent before the AdMob one. Its Revenue, at index 7, is the 0.0125
    // from MaxInfo without any conversion.
    EXPECT_EQ(clicks[0].params[7].second, "0.0125");
    EXPECT_TRUE(Logged(
        "Tallyra BB:: Max Data Log Successful for ByteBrew for AdStatus AdRequest: Placeholder: "
        "Menu: SubPlaceholder: s"));
    EXPECT_TRUE(Logged(
        "Tallyra BB:: Admob Data Log Successful for ByteBrew for AdStatus AdPaid: Placeholder: "
        "Menu: SubPlaceholder: s"));
    // Medium rectangles send no ad event.
    EXPECT_TRUE(bytebrew().adEvents().empty());

    // A payment without its data is dropped on both networks, unlike the AdMob click in the table,
    // which is accepted with a null value.
    const std::size_t before = bytebrew().customEvents().size();
    helper->logAdmobData(AdStatus::AdPaid, AdFormats::Banner, "Menu", "s", nullptr);
    helper->logMaxAdData(AdStatus::AdPaid, AdFormats::Banner, "Menu", "s", nullptr);
    EXPECT_EQ(bytebrew().customEvents().size(), before);
    EXPECT_TRUE(
        Logged("Tallyra BB:: Critical Issue Found, Max Data is Null and AdStatus is not "
               "Requesting. Check Integration."));
}

TEST_F(ByteBrewTest, ReportsBeforeInitialisationAreDroppedAndAskForItAgain) {
    bytebrew().initialiseAfterSeconds = -1;
    ByteBrewHelper* helper = AddByteBrewConnector();
    firebase().SendRevDataToBB = true;
    StepFrames(1);
    // Taken after the start-up frame, so the connector's own request is left out. No frame runs
    // after this, so no retry can add to the total, and the rise of 4 is one request for each
    // refused report.
    const int requests = bytebrew().initialiseRequests();
    const auto info = MaxInfo();
    helper->logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1,
                                LevelFailReason::NotApplicable);
    helper->logMaxAdData(AdStatus::AdClick, AdFormats::Banner, "Menu", "s", &info);
    helper->logAdmobData(AdStatus::AdClick, AdFormats::Banner, "Menu", "s", nullptr);
    helper->logPowerUpUsage(PowerUpNames::PowerUp1, "x");
    EXPECT_TRUE(Logged("Tallyra: ByteBrew has issues cannot log Event logLevelProgression."));
    EXPECT_TRUE(Logged("Tallyra: ByteBrew has issues cannot log Event logMaxAdData."));
    EXPECT_TRUE(Logged("Tallyra: Bytebrew has issues cannot log Event logAdmobData."));
    EXPECT_TRUE(Logged("Tallyra: Bytebrew has issues cannot log Event PowerUp."));
    EXPECT_EQ(bytebrew().initialiseRequests(), requests + 4);
    EXPECT_TRUE(bytebrew().customEvents().empty());
}

TEST_F(ByteBrewTest, CustomEventNeedsAParameterName) {
    ByteBrewHelper* helper = ReadyByteBrew();
    // A missing name fails, is caught and sends nothing, whereas an empty name is a valid key. The
    // list therefore ends with one event, the second.
    helper->logCustomEvent("E", std::nullopt, "v");
    EXPECT_TRUE(
        Logged("Tallyra BB:: Error in BB logCustomEvent Value cannot be null. (Parameter "
               "'key')"));
    helper->logCustomEvent("E", "", "v");
    ASSERT_EQ(bytebrew().customEvents().size(), 1u);
    EXPECT_EQ(bytebrew().customEvents()[0].params, (vendors::bytebrew::EventParams{{"", "v"}}));
}

TEST_F(ByteBrewTest, ServiceFailuresAreCaughtAndLogged) {
    ByteBrewHelper* helper = ReadyByteBrew();
    // The armed failure hits the readiness check inside the report, which is why the logged line
    // names isByteBrewInitialized and not the level report.
    bytebrew().FailNextCalls(1, "bytebrew down");
    EXPECT_NO_THROW(helper->logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1,
                                                LevelFailReason::NotApplicable));
    EXPECT_TRUE(Logged("Tallyra BB:: Error in BB isByteBrewInitialized bytebrew down"));
    // Two failures are armed ahead of the two reports. Neither may throw, and the line expected
    // below is the custom event's own.
    bytebrew().FailNextCalls(2, "bytebrew down");
    EXPECT_NO_THROW(helper->logPowerUpUsage(PowerUpNames::PowerUp1, "x"));
    EXPECT_NO_THROW(helper->logCustomEvent("E", "p", "v"));
    EXPECT_TRUE(Logged("Tallyra BB:: Error in BB logCustomEvent bytebrew down"));
}

// Firebase and the connector each keep their own level. The boss level is reported before the
// connector exists, so ByteBrew falls back to -1 and Default, while Firebase's record of the same
// ad event carries level 7.
TEST_F(ByteBrewTest, ProgressionSeenBeforeRegistrationIsUnknownToByteBrew) {
    ReadLocalAdsConfig();
    BringFirebaseUp();
    firebase().logLevelProgression(LevelStatus::LevelStart, LevelType::Boss, 7,
                                   LevelFailReason::NotApplicable);
    ReadyByteBrew();
    firebase().SendRevDataToBB = true;
    const auto info = MaxInfo();
    firebase().logMaxAdData(AdStatus::AdFailedToShow, AdFormats::Interestitial, Placeholders::Menu,
                            "s", &info);
    auto ev = bytebrew().CustomEventsNamed("AdFailedToShow");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].params[0], (std::pair<std::string, std::string>{"LevelNo", "-1"}));
    EXPECT_EQ(ev[0].params[3], (std::pair<std::string, std::string>{"LevelType", "Default"}));
    ASSERT_EQ(analytics().EventsNamed("AdFailedToShow").size(), 1u);
    EXPECT_EQ(Describe(analytics().EventsNamed("AdFailedToShow")[0].parameters[2].value), "int 7");
}

}  // namespace
