/*
 * Sends reports through the Firebase manager and checks what comes out: event names, typed
 * parameters in order, log lines, and the copies that go on to ByteBrew and AppsFlyer. The
 * fixtures set the starting point, which is Firebase up with an empty event list, Firebase not
 * started, or Firebase up with both other services connected. The manager remembers the level of
 * the last progression report and stamps it on later ad and power-up events, so the order of
 * reports inside a test matters. The closing tests cover the rule that lets an app-open ad show at
 * launch.
 */
#include <functional>
#include <string>
#include <vector>

#include "sdk/analytics/FirebaseManager.h"
#include "sdk/device/QualityAdjuster.h"
#include "tests/sdk/analytics/AnalyticsFixture.h"

namespace {

using I = std::int64_t;
using S = std::string;

class FirebaseEventsTest : public AnalyticsTest {
  protected:
    // The local configuration is made current before Firebase starts, and the events of the
    // start-up are cleared last, so a body begins with an empty list. If Firebase is not up within
    // 2 s, the fatal failure keeps GoogleTest from running the body.
    void SetUp() override {
        ReadLocalAdsConfig();
        BringFirebaseUp();
        analytics().ClearEvents();
    }
};

struct EventCase {
    const char* label;
    std::function<void(FirebaseManager&)> send;
    std::string event;
    std::vector<Param> params;
};

// The rows are not independent: the first reports level 3 of type Classic, and the ad and power-up
// rows after it expect exactly that level. Moving the first row down would turn their LevelNo into
// -1 and their LevelType into Default.
TEST_F(FirebaseEventsTest, EachReportSendsItsTypedParametersInOrder) {
    const auto paid = Paid(1234567);
    const auto noCurrency = Paid(2000000, "");
    const auto info = MaxInfo(0.0125);
    analytics().ClearEvents();
    // With these two off, the MAX request and the MAX banner click below would be filtered and
    // send no event.
    firebase().logAdRequests = true;
    firebase().logBannerAdData = true;

    const std::vector<EventCase> cases = {
        {"progression",
         [](FirebaseManager& f) {
             f.logLevelProgression(LevelStatus::LevelFailed, LevelType::Classic, 3,
                                   LevelFailReason::OutOfTime);
         },
         "LevelFailed",
         {{"LevelType", S("Classic")},
          {"LevelNo", I{3}},
          {"LevelFailReason", S("OutOfTime")},
          {"CurrentDay", S("2")}}},
        {"admob payment",
         [&](FirebaseManager& f) {
             // The amount passes through single precision: 1234567 micros are 1.234567, and the
             // nearest float, widened to double, is 1.23456704616546630859375. The comparison
             // prints 17 digits, so a quotient computed in double would not match.
             f.logAdmobData(AdStatus::AdPaid, AdFormats::RewardedVideo, Placeholders::Reward,
                            "FreeCash_RV", &paid);
         },
         "AdPaid",
         {{"Placeholder", S("Reward")},
          {"SubPlaceholder", S("FreeCash_RV")},
          {"LevelNo", I{3}},
          {"AdSource", S("Admob")},
          {"AdPlatform", S("Admob")},
          {"LevelType", S("Classic")},
          {"AdFormat", S("RewardedVideo")},
          {"CurrentDay", S("2")},
          {"Currency", S("USD")},
          {"value", 1.23456704616546630859375}}},
        {"admob payment without a currency code",
         [&](FirebaseManager& f) {
             // An empty currency code is sent as N.A. The 2000000 micros give 2.0, which a float
             // holds exactly, so no rounding shows.
             f.logAdmobData(AdStatus::AdPaid, AdFormats::Banner, Placeholders::Menu, "b",
                            &noCurrency);
         },
         "AdPaid",
         {{"Placeholder", S("Menu")},
          {"SubPlaceholder", S("b")},
          {"LevelNo", I{3}},
          {"AdSource", S("Admob")},
          {"AdPlatform", S("Admob")},
          {"LevelType", S("Classic")},
          {"AdFormat", S("Banner")},
          {"CurrentDay", S("2")},
          {"Currency", S("N.A")},
          {"value", 2.0}}},
        {"admob request keeps the caller's placement",
         [](FirebaseManager& f) {
             // A request has no AdValue, so the source and the currency become N.A and value
             // changes its type from double to string.
             f.logAdmobData(AdStatus::AdRequest, AdFormats::Interestitial, Placeholders::Shop,
                            "Shop_Inter", nullptr);
         },
         "AdRequest",
         {{"Placeholder", S("Shop")},
          {"SubPlaceholder", S("Shop_Inter")},
          {"LevelNo", I{3}},
          {"AdSource", S("N.A")},
          {"AdPlatform", S("Admob")},
          {"LevelType", S("Classic")},
          {"AdFormat", S("Interestitial")},
          {"CurrentDay", S("2")},
          {"Currency", S("N.A")},
          {"value", S("N.A")}}},
        {"max payment",
         [&](FirebaseManager& f) {
             // MAX revenue is already in whole currency units and stays a double, so 0.0125
             // arrives unchanged; a pass through float would show. The order also differs from
             // AdMob's, with the currency and the value ahead of the level type.
             f.logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, Placeholders::AdBreak,
                            "Ad_Break_Inter", &info);
         },
         "AdPaid",
         {{"Placeholder", S("AdBreak")},
          {"SubPlaceholder", S("Ad_Break_Inter")},
          {"LevelNo", I{3}},
          {"AdSource", S("AppLovin")},
          {"AdPlatform", S("Max")},
          {"AdUnitName", S("max-unit-1")},
          {"Currency", S("USD")},
          {"value", 0.0125},
          {"LevelType", S("Classic")},
          {"AdFormat", S("Interestitial")},
          {"CurrentDay", S("2")}}},
        {"max request hides the placement",
         [&](FirebaseManager& f) {
             // Only the placement is replaced by N.A; source, unit and revenue still come from the
             // ad information. The AdMob request above keeps what the caller passed.
             f.logMaxAdData(AdStatus::AdRequest, AdFormats::RewardedVideo, Placeholders::Reward,
                            "FreeCash_RV", &info);
         },
         "AdRequest",
         {{"Placeholder", S("N.A")},
          {"SubPlaceholder", S("N.A")},
          {"LevelNo", I{3}},
          {"AdSource", S("AppLovin")},
          {"AdPlatform", S("Max")},
          {"AdUnitName", S("max-unit-1")},
          {"Currency", S("USD")},
          {"value", 0.0125},
          {"LevelType", S("Classic")},
          {"AdFormat", S("RewardedVideo")},
          {"CurrentDay", S("2")}}},
        {"max click without ad information",
         [](FirebaseManager& f) {
             // Without ad information the source and the unit fall back to N.A, but the currency
             // stays USD and value stays a number, 0.0.
             f.logMaxAdData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu,
                            "Main_Menu_Banner", nullptr);
         },
         "AdClick",
         {{"Placeholder", S("Menu")},
          {"SubPlaceholder", S("Main_Menu_Banner")},
          {"LevelNo", I{3}},
          {"AdSource", S("N.A")},
          {"AdPlatform", S("Max")},
          {"AdUnitName", S("N.A")},
          {"Currency", S("USD")},
          {"value", 0.0},
          {"LevelType", S("Classic")},
          {"AdFormat", S("Banner")},
          {"CurrentDay", S("2")}}},
        {"power-up",
         [](FirebaseManager& f) { f.logPowerUpUsage(PowerUpNames::PowerUp4, "Nitro Boost"); },
         "PowerUpUsed",
         {{"LevelType", S("Classic")},
          {"LevelNo", I{3}},
          {"StandardPowerUpName", S("PowerUp4")},
          {"GamePowerUpName", S("Nitro Boost")}}},
        {"integer parameter",
         [](FirebaseManager& f) { f.logEventWithIntValueParameter("SDKStartTime", "Seconds", 7); },
         "SDKStartTime",
         {{"Seconds", I{7}}}},
        {"integer parameter without a name",
         [](FirebaseManager& f) { f.logEventWithIntValueParameter("SDKStartTime", "", 7); },
         "SDKStartTime",
         {}},
        {"string parameter",
         [](FirebaseManager& f) {
             // The event itself is sent in any case. An empty parameter name for an integer, or an
             // empty value for a text, leaves it without parameters, as the rows around this one
             // show.
             f.LogEventWithStringValueParameter("SDKInfo", "Version", "Tallyra_4.9");
         },
         "SDKInfo",
         {{"Version", S("Tallyra_4.9")}}},
        {"string parameter with an empty value",
         [](FirebaseManager& f) { f.LogEventWithStringValueParameter("SDKInfo", "Version", ""); },
         "SDKInfo",
         {}},
        {"plain event",
         [](FirebaseManager& f) { f.logEvent("NoInternetConnection"); },
         "NoInternetConnection",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each row, so index 0 is that row's event and a second one would break the
        // count.
        analytics().ClearEvents();
        c.send(firebase());
        ASSERT_EQ(analytics().events().size(), 1u);
        EXPECT_EQ(analytics().events()[0].name, c.event);
        // Types are compared along with values: the level number goes out as an integer, the day
        // as text.
        ExpectParams(analytics().events()[0].parameters, c.params);
    }
}

TEST_F(FirebaseEventsTest, AdAndPowerUpEventsCarryTheLastProgressionLevel) {
    firebase().logPowerUpUsage(PowerUpNames::PowerUp1, "Jetpack");
    EXPECT_TRUE(
        Logged("Tallyra: PowerUp Used::: PowerUp1 ::: Jetpack LevelNo: -1, LevelType: Default"));
    firebase().logAdmobData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu, "m", nullptr);
    ASSERT_EQ(analytics().events().size(), 2u);
    // In the AdMob parameter order, index 2 is LevelNo and index 5 is LevelType. No progression
    // has been reported yet, hence -1 and Default.
    EXPECT_EQ(Describe(analytics().events()[1].parameters[2].value), "int -1");
    EXPECT_EQ(Describe(analytics().events()[1].parameters[5].value), "string \"Default\"");

    firebase().logLevelProgression(LevelStatus::LevelStart, LevelType::Boss, 9,
                                   LevelFailReason::NotApplicable);
    EXPECT_TRUE(Logged("Tallyra: ProgressionEvent::LevelStart:Boss:9: NotApplicable"));
    firebase().logAdmobData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu, "m", nullptr);
    EXPECT_EQ(Describe(analytics().events().back().parameters[2].value), "int 9");
    EXPECT_EQ(Describe(analytics().events().back().parameters[5].value), "string \"Boss\"");
}

TEST_F(FirebaseEventsTest, MaxRequestsAndBannersAreFilteredUnlessSwitchedOn) {
    const auto info = MaxInfo();
    struct Case {
        AdStatus status;
        AdFormats format;
        bool sent;
    };
    // The first row is stopped as a request and the second as a banner, although it is a payment.
    // A medium rectangle does not count as a banner, and a failed rewarded video is not held back.
    const Case cases[] = {
        {AdStatus::AdRequest, AdFormats::Interestitial, false},
        {AdStatus::AdPaid, AdFormats::Banner, false},
        {AdStatus::AdPaid, AdFormats::MedRect, true},
        {AdStatus::AdFailedToShow, AdFormats::RewardedVideo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.status)) + " " + ToString(c.format));
        analytics().ClearEvents();
        // Cleared along with the events, because a line left by a filtered row would be found
        // again in a row that was sent.
        log.Clear();
        firebase().logMaxAdData(c.status, c.format, Placeholders::Menu, "s", &info);
        EXPECT_EQ(analytics().events().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(Logged("Tallyra: Not logging ADREQUESTS and BannerData to Firebase"), !c.sent);
    }
    // The AdMob side has no filter at all.
    analytics().ClearEvents();
    firebase().logAdmobData(AdStatus::AdRequest, AdFormats::Banner, Placeholders::Menu, "s",
                            nullptr);
    EXPECT_EQ(analytics().events().size(), 1u);
}

TEST_F(FirebaseEventsTest, FirebaseLoggingSwitchDropsAllButPlainEvents) {
    sdk->switches.enableFirebaseLogs = false;
    const auto paid = Paid(1000);
    const auto info = MaxInfo();
    firebase().logAdmobData(AdStatus::AdPaid, AdFormats::Banner, Placeholders::Menu, "s", &paid);
    // A medium rectangle is used because the MAX filter would stop a banner anyway and hide the
    // effect of the switch.
    firebase().logMaxAdData(AdStatus::AdPaid, AdFormats::MedRect, Placeholders::Menu, "s", &info);
    firebase().logPowerUpUsage(PowerUpNames::PowerUp2, "Shield");
    firebase().logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1,
                                   LevelFailReason::NotApplicable);
    EXPECT_TRUE(analytics().events().empty());
    // Written to the debug log as they are, not through the SDK's log.
    EXPECT_EQ(LoggedCount("Firebase Custom Logs are Disabled. No Custom event will be logged."), 2);
    // The power-up report has its own wording with a small d, so the count of 2 above takes in
    // just the two ad reports.
    EXPECT_TRUE(Logged("Firebase Custom Logs are disabled. No custom event will be logged."));
    EXPECT_TRUE(Logged(
        "Tallyra: Firebase Custom Logs are Disabled, Cannot Log Progression Event to Firebase."));

    // Both of these pass with the switch off: the plain event and the one with a single integer
    // parameter.
    firebase().logEvent("RetryInternetCheck");
    firebase().logEventWithIntValueParameter("SDKStartTime", "Seconds", 3);
    ASSERT_EQ(analytics().events().size(), 2u);
    EXPECT_TRUE(Logged("Tallyra: [Firebase] Event Logged: RetryInternetCheck"));
    EXPECT_TRUE(
        Logged("Tallyra: [Firebase] Parameterized Event Logged: SDKStartTime | Seconds = 3"));
}

TEST_F(FirebaseEventsTest, ServiceFailuresAreCaughtAndLoggedPerOperation) {
    struct Case {
        std::function<void(FirebaseManager&)> send;
        std::string line;
    };
    const auto paid = Paid(10);
    const auto info = MaxInfo();
    // Each operation catches its own failure and logs its own wording; the AdMob line is the one
    // that adds the ad status.
    const Case cases[] = {
        {[](FirebaseManager& f) {
             f.logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1,
                                   LevelFailReason::NotApplicable);
         },
         "Tallyra: Exception while logging progressions boom"},
        {[&](FirebaseManager& f) {
             f.logAdmobData(AdStatus::AdPaid, AdFormats::Banner, Placeholders::Menu, "s", &paid);
         },
         "Tallyra: Firebase Exception while logging AdmobData: boom | AdStatus: AdPaid"},
        {[&](FirebaseManager& f) {
             f.logMaxAdData(AdStatus::AdClick, AdFormats::MedRect, Placeholders::Menu, "s", &info);
         },
         "Tallyra: Firebase Exception while logging MaxData: boom"},
        {[](FirebaseManager& f) { f.logPowerUpUsage(PowerUpNames::PowerUp1, "x"); },
         "Tallyra: Exception while logging PowerUp usage: boom"},
        {[](FirebaseManager& f) { f.logEvent("E"); },
         "Tallyra: [Error] Exception while logging event 'E' to Firebase: boom"},
        {[](FirebaseManager& f) { f.logEventWithIntValueParameter("E", "p", 1); },
         "Tallyra: [Error] Exception while logging event 'E' with int parameter to Firebase: boom"},
        {[](FirebaseManager& f) { f.LogEventWithStringValueParameter("E", "p", "v"); },
         "Tallyra: [Error] Exception while logging event 'E' with string parameter to Firebase: "
         "boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Armed afresh for each row, since a failure is used up by the call it hits.
        analytics().FailNextCalls(1, "boom");
        EXPECT_NO_THROW(c.send(firebase()));
        EXPECT_TRUE(Logged(c.line));
    }
    EXPECT_TRUE(analytics().events().empty());
}

class FirebaseNotReadyTest : public AnalyticsTest {};

TEST_F(FirebaseNotReadyTest, ReportsAreDroppedWithTheirLinesAndNothingIsQueued) {
    const auto info = MaxInfo();
    // Six reports are made before Firebase has started. Each is answered with a line and dropped,
    // and two of the wordings are shared by two reports.
    firebase().logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 4,
                                   LevelFailReason::NotApplicable);
    firebase().logAdmobData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu, "s", nullptr);
    firebase().logMaxAdData(AdStatus::AdClick, AdFormats::MedRect, Placeholders::Menu, "s", &info);
    firebase().logPowerUpUsage(PowerUpNames::PowerUp1, "x");
    firebase().logEvent("E");
    firebase().logEventWithIntValueParameter("E", "p", 1);
    EXPECT_TRUE(
        Logged("Tallyra: Firebase has issues cannot log Event, Cannot Log Progression Event to "
               "Firebase."));
    EXPECT_EQ(LoggedCount("Tallyra: Firebase has issues, cannot log event."), 2);
    EXPECT_TRUE(Logged("Tallyra: Firebase has issues cannot log Event."));
    EXPECT_EQ(LoggedCount("Tallyra: [Firebase] Firebase is not ready for analytics logging."), 2);

    ReadLocalAdsConfig();
    BringFirebaseUp();
    // Two more seconds after the start would give a queue time to empty itself; the completion
    // sent too early must still not turn up.
    StepSeconds(2);
    for (const auto& e : analytics().events()) EXPECT_NE(e.name, "LevelComplete");
    // The progression report still moved the level the ad events carry.
    analytics().ClearEvents();
    firebase().logAdmobData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu, "s", nullptr);
    ASSERT_EQ(analytics().events().size(), 1u);
    EXPECT_EQ(Describe(analytics().events()[0].parameters[2].value), "int 4");
}

// The manager's lines go through whichever SDK object is registered at the
// time: its log switch decides, and with none left the line is printed as is.
TEST_F(FirebaseNotReadyTest, LinesFollowTheSdkObjectThroughItsReplacement) {
    // Firebase is never started in this test, so each logEvent yields this line or, with the logs
    // off, the notice in its place.
    const std::string line = "Tallyra: [Firebase] Firebase is not ready for analytics logging.";
    const std::string off = "Tallyra: All Logs are Disabled";
    // The fixture's pointers are moved to the new object, so later steps and destroySdk act on it.
    // SetEnabled(false) sits inside the build, which disables the component before it wakes and
    // keeps its start-up from running.
    const auto makeSdk = [this](bool logs) {
        eng->Objects().BeginBuild();
        sdkObject = eng->CreateObject("Tallyra");
        sdk = sdkObject->AddComponent<Tallyra>();
        sdk->SetEnabled(false);
        eng->Objects().EndBuild();
        sdk->setEnableLogs(logs);
    };
    // The destruction is given a frame to take effect, and the assertion confirms that the
    // registration has gone with the object.
    const auto destroySdk = [this] {
        eng->Objects().Destroy(sdkObject);
        StepFrames(1);
        ASSERT_EQ(Tallyra::Instance(), nullptr);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int lines;     // "not ready" lines after the step's event
        int disabled;  // "All Logs are Disabled" notices after it
    };
    // The counts are running totals, as the log is not cleared between steps, and each step raises
    // exactly one of them by one. With the logs on or no object left, the line count grows, from 1
    // to 2 in the third step; with the logs off, the notice count grows, from 1 to 2 in the
    // fourth. Reordering the steps means working the totals out again.
    const Step steps[] = {
        {"the first object, logs on", [] {}, 1, 0},
        {"its logs switched off", [this] { sdk->setEnableLogs(false); }, 1, 1},
        {"no object left", destroySdk, 2, 1},
        {"a new object, logs off", [&] { makeSdk(false); }, 2, 2},
        {"the new object's logs on", [this] { sdk->setEnableLogs(true); }, 3, 2},
        {"that one gone too", destroySdk, 4, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        firebase().logEvent("E");
        EXPECT_EQ(LoggedCount(line), step.lines);
        EXPECT_EQ(LoggedCount(off), step.disabled);
    }
}

// ---- where each report goes besides Firebase

class RoutingTest : public AnalyticsTest {
  protected:
    // Firebase comes up before the connectors are added, and whatever it has recorded by then is
    // cleared last, so the tests count only their own reports.
    void SetUp() override {
        ReadLocalAdsConfig();
        BringFirebaseUp();
        helper = ReadyByteBrew();
        // Ends the set-up if the connector did not register, before missing copies could be
        // mistaken for a routing error.
        ASSERT_TRUE(ByteBrewHelper::Instance);
        sdk->switches.LogAFExtraEvents = true;
        ReadyAppsFlyer();
        analytics().ClearEvents();
    }
    ByteBrewHelper* helper = nullptr;
};

TEST_F(RoutingTest, PlainEventsNeverReachByteBrew) {
    firebase().logEvent("inAppReviewDialogShown");
    EXPECT_EQ(analytics().EventsNamed("inAppReviewDialogShown").size(), 1u);
    EXPECT_TRUE(bytebrew().customEvents().empty());
    // Goes further than the empty event list: the connector has not written a single line with
    // this prefix either.
    EXPECT_FALSE(log.ContainsSubstring("Tallyra BB:: "));
}

TEST_F(RoutingTest, OneParameterEventsAreCopiedToByteBrewAsText) {
    firebase().logEventWithIntValueParameter("SDKStartTime", "Seconds", 12);
    firebase().LogEventWithStringValueParameter("SDKInfo", "Version", "");
    ASSERT_EQ(bytebrew().customEvents().size(), 2u);
    EXPECT_EQ(bytebrew().customEvents()[0].params,
              (vendors::bytebrew::EventParams{{"Seconds", "12"}}));
    // The bare event goes to Firebase; ByteBrew still gets the empty value.
    EXPECT_EQ(bytebrew().customEvents()[1].params,
              (vendors::bytebrew::EventParams{{"Version", ""}}));
    EXPECT_TRUE(analytics().EventsNamed("SDKInfo")[0].parameters.empty());
}

TEST_F(RoutingTest, AdEventsReachByteBrewOnlyWhileRevenueDataIsSwitchedOn) {
    const auto paid = Paid(500000);
    const auto info = MaxInfo();
    for (bool revData : {false, true}) {
        SCOPED_TRACE(revData ? "SendRevDataToBB on" : "SendRevDataToBB off");
        firebase().SendRevDataToBB = revData;
        // ByteBrew's list is not cleared between the passes, so its growth is measured: 0 in the
        // first pass and 2 in the second.
        const std::size_t before = bytebrew().customEvents().size();
        analytics().ClearEvents();
        log.Clear();
        firebase().logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, Placeholders::Menu, "s",
                                &paid);
        firebase().logMaxAdData(AdStatus::AdPaid, AdFormats::RewardedVideo, Placeholders::Reward,
                                "r", &info);
        EXPECT_EQ(bytebrew().customEvents().size() - before, revData ? 2u : 0u);
        EXPECT_EQ(analytics().EventsNamed("AdPaid").size(), 2u);
        // The line prints both flags as they stand, True for the enabled connector and False for
        // the revenue switch. It belongs to the first pass only, which is why the log is cleared
        // in each.
        EXPECT_EQ(Logged("Tallyra BB:: Cannot Log AdmobData to BB Either BB is Disabled True or "
                         "Rev Data to BB is Disabled False"),
                  !revData);
    }
}

TEST_F(RoutingTest, MaxRequestFilteredFromFirebaseStillReachesByteBrew) {
    firebase().SendRevDataToBB = true;
    const auto info = MaxInfo();
    // logAdRequests is left off, so Firebase drops the request; the ByteBrew copy does not pass
    // through that filter.
    firebase().logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial, Placeholders::Menu, "s",
                            &info);
    EXPECT_TRUE(analytics().events().empty());
    EXPECT_EQ(bytebrew().CustomEventsNamed("AdRequest").size(), 1u);
}

TEST_F(RoutingTest, ProgressionReportsAreCopiedToAppsFlyerAndByteBrew) {
    firebase().logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 12,
                                   LevelFailReason::NotApplicable);
    EXPECT_EQ(analytics().EventsNamed("LevelComplete").size(), 1u);
    EXPECT_EQ(bytebrew().CustomEventsNamed("LevelComplete").size(), 1u);
    // AppsFlyer gets two events for one completion: a general one with the level as a value, and
    // one with the level in its name, here af_level_achieved_12.
    ASSERT_EQ(appsflyer().EventsNamed("af_level_achieved").size(), 1u);
    EXPECT_EQ(appsflyer().EventsNamed("af_level_achieved")[0].values,
              (vendors::appsflyer::EventValues{{"af_level", "12"}}));
    EXPECT_EQ(appsflyer().EventsNamed("af_level_achieved_12").size(), 1u);
}

TEST_F(RoutingTest, CopiesStillGoWhenFirebaseIsNotTakingEvents) {
    // Only the Firebase branch stops at this switch; the same report still goes on to the other
    // two services.
    sdk->switches.enableFirebaseLogs = false;
    firebase().logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 2,
                                   LevelFailReason::NotApplicable);
    EXPECT_TRUE(analytics().events().empty());
    EXPECT_EQ(bytebrew().CustomEventsNamed("LevelComplete").size(), 1u);
    EXPECT_EQ(appsflyer().EventsNamed("af_level_achieved_2").size(), 1u);
}

TEST_F(RoutingTest, PoorDeviceGateSilencesTheGatedReportsEverywhere) {
    // The memory figures are set before the adjuster is created, because it rates the device in
    // the frames that follow. With 200 MB free of 1024 MB the rating is Poor.
    eng->device().availableMemoryMB = 200;
    eng->device().systemMemoryMB = 1024;
    engine::GameObject* o = eng->CreateObject("QualityAdjuster");
    o->AddComponent<QualityAdjuster>();
    StepFrames(2);
    ASSERT_EQ(QualityAdjuster::Instance()->getDeviceQuality(),
              QualityAdjuster::DeviceQualityLevel::Poor);
    // Both gate switches are on so that the Poor rating takes effect. Revenue data is on too, so
    // that the ad report at the end has a ByteBrew copy to show.
    firebase().EnableQualityAdjuster = true;
    firebase().DisableSDKOnLowMemory = true;
    firebase().SendRevDataToBB = true;
    analytics().ClearEvents();
    const std::size_t bbBefore = bytebrew().customEvents().size();
    log.Clear();

    firebase().logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 5,
                                   LevelFailReason::NotApplicable);
    firebase().logPowerUpUsage(PowerUpNames::PowerUp1, "x");
    firebase().logEventWithIntValueParameter("E", "p", 1);
    firebase().LogEventWithStringValueParameter("E", "p", "v");
    // One line for each of the four reports above. The gate comes before the copies, so ByteBrew
    // and AppsFlyer stay quiet as well.
    EXPECT_EQ(LoggedCount("Tallyra: Device Quality Poor : SDK Working Stopped."), 4);
    EXPECT_TRUE(analytics().events().empty());
    EXPECT_EQ(bytebrew().customEvents().size(), bbBefore);
    EXPECT_TRUE(appsflyer().EventsNamed("af_level_achieved").empty());

    // Plain and ad events are not held back.
    firebase().logEvent("E");
    firebase().logAdmobData(AdStatus::AdClick, AdFormats::Banner, Placeholders::Menu, "s", nullptr);
    EXPECT_EQ(analytics().events().size(), 2u);
    // The one new event is the copy of the AdMob click; the plain event is not copied.
    EXPECT_EQ(bytebrew().customEvents().size(), bbBefore + 1);
}

// ---- the start-up rule for app-open ads

TEST_F(AnalyticsTest, LaunchOpenAdFollowsTheSessionNumberAndShowOnLaunch) {
    struct Case {
        int session;
        int launchSession;
        bool showOnLaunch;
        bool expected;
    };
    // The launch session is a lower bound that includes itself: session 2 passes against 2, as
    // does 3, while 1 does not. In the last row session 5 is high enough and ShowOnLaunch alone
    // refuses; both causes log the same refusal line.
    const Case cases[] = {
        {2, 2, true, true}, {3, 2, true, true}, {1, 2, true, false}, {5, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        // Each row starts from the unmodified document, so no field carries over from the row
        // before.
        auto doc = LocalAdsDoc();
        doc["OpenAds"]["OpenAd"]["LaunchOpenAdSessionNumber"] = c.launchSession;
        doc["OpenAds"]["OpenAd"]["ShowOnLaunch"] = c.showOnLaunch;
        SetLocalAdsConfig(doc);
        // Changing the text is not enough: the rule goes by the current document, which is
        // replaced here.
        ReadLocalAdsConfig();
        sdk->session.SDKsessionNumber = c.session;
        log.Clear();
        EXPECT_EQ(firebase().shouldShowOpenAdsOnStartUpBasedOnSessionNumber(), c.expected);
        EXPECT_TRUE(Logged(c.expected
                               ? "Tallyra: Session Check Matched for OpenAds. Should Show OpenAds."
                               : "Tallyra: OpenAds are Disabled because of Session Numbers."));
    }
}

TEST_F(AnalyticsTest, LaunchOpenAdIsRefusedWithoutAnyAdsConfiguration) {
    TextResources::Current()->SetMissing("AdsConfig");
    ReadLocalAdsConfig();
    // Session 10 is high, so the refusal comes from the missing configuration and not from the
    // session count.
    sdk->session.SDKsessionNumber = 10;
    EXPECT_FALSE(firebase().shouldShowOpenAdsOnStartUpBasedOnSessionNumber());
}

}  // namespace
