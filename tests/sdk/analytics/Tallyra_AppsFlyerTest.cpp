/*
 * Checks what the Tallyra_AppsFlyer connector passes to AppsFlyer and what it only writes to the
 * log. ReadyAppsFlyer from the fixture puts a connector in the scene and starts it; a test then
 * calls the connector and reads back the recorded vendor calls, events, revenue reports and log
 * lines. Scene settings, keys and the test mode switch have to be set before ReadyAppsFlyer,
 * because start-up reads them. LogAFExtraEvents is read on each report, so tests flip it on a
 * running connector.
 */
#include <string>
#include <vector>

#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "tests/sdk/analytics/AnalyticsFixture.h"

namespace {

using vendors::appsflyer::MediationNetwork;

// The line a revenue or level report leaves when the connector was not started. Matched as a
// whole, so its wording is part of what is tested.
const char* const kNotReady =
    "Tallyra: Either AppsFlyer SDK is not Inited or AppsFlyer Tallyra Obj is Not Placed in Scene";

class AppsFlyerTest : public AnalyticsTest {};

TEST_F(AppsFlyerTest, RevenueReportsNameTheNetworkCurrencyUnitAndType) {
    ReadyAppsFlyer();
    Tallyra_AppsFlyer* af = Tallyra_AppsFlyer::Instance();
    // The amount and the format text are both chosen to be traceable: they come out again in the
    // second report below.
    auto info = MaxInfo(0.0125);
    info.AdFormat = "REWARDED";
    af->trackAdmobRevenue(Paid(1234567, "EUR"), AdFormats::Interestitial);
    af->trackMaxRevenue(info, AdFormats::RewardedVideo);

    const auto& reports = adRevenue().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].data.monetizationNetwork, "Admob");
    EXPECT_EQ(reports[0].data.mediationNetwork, MediationNetwork::GoogleAdMob);
    // The number is pinned beside the name, so renumbering the enum fails here even if every use
    // of the name still compiles.
    EXPECT_EQ(static_cast<int>(reports[0].data.mediationNetwork), 1);
    EXPECT_EQ(reports[0].data.currency, "EUR");
    // 1234567 millionths is 1.234567, and this literal is the float nearest to it, widened to
    // double. The AdMob amount therefore passes through a float on its way, and comparing with a
    // plain 1.234567 would fail.
    EXPECT_EQ(reports[0].data.revenue, 1.23456704616546630859375);
    // The AdMob report takes ad_type from the format argument, in the SDK's own spelling.
    EXPECT_EQ(reports[0].additionalParameters,
              (vendors::appsflyer::AdRevenue::Params{{"ad_type", "Interestitial"}}));

    EXPECT_EQ(reports[1].data.monetizationNetwork, "AppLovin");
    EXPECT_EQ(static_cast<int>(reports[1].data.mediationNetwork), 3);
    EXPECT_EQ(reports[1].data.currency, "USD");
    // Exact equality with the double holds only because the MAX amount takes no detour through
    // float, unlike the AdMob one.
    EXPECT_EQ(reports[1].data.revenue, 0.0125);
    // Here ad_type is the text in info.AdFormat, not the name of the RewardedVideo argument, and
    // the ad unit goes along with it.
    EXPECT_EQ(reports[1].additionalParameters,
              (vendors::appsflyer::AdRevenue::Params{{"ad_unit", "max-unit-1"},
                                                     {"ad_type", "REWARDED"}}));
    EXPECT_TRUE(Logged("Tallyra: MMP Request Data Log Successful for Admob Impression Data"));
    EXPECT_TRUE(Logged("Tallyra: MMP Request Data Log Successful for Max Impression Data"));
}

// Crosses seven formats with the switch off and on, and reports each pair once through AdMob and
// once through MAX. Banner and MedRect never produce an af_ad_view, whatever the switch says.
TEST_F(AppsFlyerTest, AdViewIsSentForFullScreenAndNativeFormatsWhileExtraEventsAreOn) {
    ReadyAppsFlyer();
    Tallyra_AppsFlyer* af = Tallyra_AppsFlyer::Instance();
    struct Case {
        AdFormats format;
        bool adView;
    };
    const Case cases[] = {
        {AdFormats::Banner, false},       {AdFormats::MedRect, false},
        {AdFormats::OpenAd, true},        {AdFormats::Interestitial, true},
        {AdFormats::RewardedVideo, true}, {AdFormats::RewardedInterestitial, true},
        {AdFormats::NativeAds, true},
    };
    auto info = MaxInfo();
    // Differs from every SDK format name, so an event that took MAX's text by mistake would show
    // up in the comparison below.
    info.AdFormat = "INTER";
    for (bool extra : {false, true}) {
        sdk->switches.LogAFExtraEvents = extra;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ToString(c.format)) + (extra ? " extra on" : " extra off"));
            // Events pile up over the whole test, so each case is measured from the count it
            // started with.
            const std::size_t before = appsflyer().events().size();
            af->trackAdmobRevenue(Paid(1000), c.format);
            af->trackMaxRevenue(info, c.format);
            const bool sent = extra && c.adView;
            // Has to be an ASSERT: the loop below indexes the two new events and would run past
            // the end if they were absent.
            ASSERT_EQ(appsflyer().events().size(), before + (sent ? 2u : 0u));
            if (sent) {
                // Both carry the SDK's own format name, never MAX's text.
                for (std::size_t i = before; i < before + 2; ++i) {
                    EXPECT_EQ(appsflyer().events()[i].name, "af_ad_view");
                    EXPECT_EQ(appsflyer().events()[i].values,
                              (vendors::appsflyer::EventValues{{"ad_type", ToString(c.format)}}));
                }
            }
        }
    }
    // 2 switch settings x 7 formats x 2 networks = 28. Revenue is reported for each of them, with
    // or without an ad view event.
    EXPECT_EQ(adRevenue().reports().size(), 28u);
}

// Instance never answers null here: with no connector in the scene it makes a bare one, which
// cannot start AppsFlyer. A connector that is added and started later takes its place.
TEST_F(AppsFlyerTest, PaymentsBeforeAnyConnectorGoToABareOneThatOnlyLogs) {
    Tallyra_AppsFlyer* bare = Tallyra_AppsFlyer::Instance();
    ASSERT_NE(bare, nullptr);
    bare->trackAdmobRevenue(Paid(1000), AdFormats::Banner);
    bare->initAppsFlyer();
    EXPECT_TRUE(Logged(kNotReady));
    EXPECT_TRUE(Logged("Tallyra: AppsFlyer Obj is Not Added to Scene."));
    EXPECT_EQ(appsflyer().CallCount("initSDK"), 0);
    // Asking again gives the same bare object, not a new one for each call.
    EXPECT_EQ(Tallyra_AppsFlyer::Instance(), bare);

    Tallyra_AppsFlyer* onScene = ReadyAppsFlyer();
    EXPECT_EQ(Tallyra_AppsFlyer::Instance(), onScene);
    onScene->trackAdmobRevenue(Paid(1000), AdFormats::Banner);
    // One report, not two: the payment made on the bare connector was dropped, not kept for later.
    EXPECT_EQ(adRevenue().reports().size(), 1u);
}

TEST_F(AppsFlyerTest, SwitchedOffAppsFlyerIsNeverStartedAndReportsOnlyLog) {
    // Set before ReadyAppsFlyer, as the decision is taken while the connector starts.
    sdk->scene.EnableAppsflyer = false;
    Tallyra_AppsFlyer* af = ReadyAppsFlyer();
    EXPECT_TRUE(Logged("Tallyra: AppsFlyer Obj is Not Added to Scene."));
    af->trackMaxRevenue(MaxInfo(), AdFormats::Interestitial);
    af->logAppsFlyerLevelAchieved(LevelStatus::LevelComplete, LevelType::Classic, 2);
    // One line from the revenue report and one from the level report; both check that the
    // connector is started.
    EXPECT_EQ(LoggedCount(kNotReady), 2);
    EXPECT_TRUE(appsflyer().calls().empty());
    EXPECT_TRUE(adRevenue().reports().empty());
}

TEST_F(AppsFlyerTest, OnlyCompletedLevelsSendLevelAchievedEvents) {
    ReadyAppsFlyer();
    Tallyra_AppsFlyer* af = Tallyra_AppsFlyer::Instance();
    // Switched on first, so that the empty event list below is due to the level status and not to
    // the switch.
    sdk->switches.LogAFExtraEvents = true;
    for (auto status : {LevelStatus::LevelStart, LevelStatus::LevelFailed, LevelStatus::LevelSkip})
        af->logAppsFlyerLevelAchieved(status, LevelType::Classic, 12);
    EXPECT_TRUE(appsflyer().events().empty());

    af->logAppsFlyerLevelAchieved(LevelStatus::LevelComplete, LevelType::Classic, 12);
    // One completed level gives two events: a general one with the level as its value, then one
    // with the level in its name and the mode as its value. Level 12 gives af_level_achieved and
    // af_level_achieved_12.
    ASSERT_EQ(appsflyer().events().size(), 2u);
    EXPECT_EQ(appsflyer().events()[0].name, "af_level_achieved");
    EXPECT_EQ(appsflyer().events()[0].values,
              (vendors::appsflyer::EventValues{{"af_level", "12"}}));
    EXPECT_EQ(appsflyer().events()[1].name, "af_level_achieved_12");
    EXPECT_EQ(appsflyer().events()[1].values,
              (vendors::appsflyer::EventValues{{"Mode", "Classic"}}));
    EXPECT_TRUE(Logged("Tallyra: AF Level Achieve Event Sent with Value 12"));

    sdk->switches.LogAFExtraEvents = false;
    af->logAppsFlyerLevelAchieved(LevelStatus::LevelComplete, LevelType::Classic, 13);
    // Still the two events of level 12; completing level 13 with the switch off adds none.
    EXPECT_EQ(appsflyer().events().size(), 2u);
}

TEST_F(AppsFlyerTest, StartUpOrderAndConsentOfAChildDirectedApp) {
    sdk->scene.isChildDirected = true;
    sdk->switches.isTestModeEnabled = true;
    sdk->keys.AppsFlyerID = "dev-key-from-settings";
    sdk->keys.ItunesID = "app-id-from-settings";
    ReadyAppsFlyer();
    std::vector<std::string> names;
    for (auto& c : appsflyer().calls()) names.push_back(c.name);
    // The whole list is compared, so an added, missing or moved call fails. Consent has to be in
    // place before initSDK, and startSDK comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"setIsDebug", "enableTCFDataCollection",
                                               "setConsentData", "initSDK", "startSDK"}));
    EXPECT_FALSE(appsflyer().tcfDataCollection());
    // A child-directed app is declared subject to GDPR with both consents refused, without asking
    // the user.
    EXPECT_TRUE(appsflyer().consent().isUserSubjectToGDPR);
    EXPECT_FALSE(appsflyer().consent().hasConsentForDataUsage);
    EXPECT_FALSE(appsflyer().consent().hasConsentForAdsPersonalization);
    EXPECT_TRUE(appsflyer().debug());
    EXPECT_TRUE(adRevenue().started());
    EXPECT_TRUE(adRevenue().debug());
    EXPECT_EQ(appsflyer().devKey(), "dev-key-from-settings");
    EXPECT_EQ(appsflyer().appId(), "app-id-from-settings");
    // The keys are secrets: never in a log line.
    EXPECT_FALSE(log.ContainsSubstring("dev-key-from-settings"));
}

TEST_F(AppsFlyerTest, AnAppForEveryoneSetsNoConsentData) {
    ReadyAppsFlyer();
    // Neither call is made at all, which differs from passing a consent that says yes.
    EXPECT_EQ(appsflyer().CallCount("setConsentData"), 0);
    EXPECT_EQ(appsflyer().CallCount("enableTCFDataCollection"), 0);
    EXPECT_FALSE(appsflyer().debug());
}

TEST_F(AppsFlyerTest, StartingTwiceStartsAppsFlyerOnce) {
    Tallyra_AppsFlyer* af = ReadyAppsFlyer();
    // ReadyAppsFlyer has already started the connector, so this second start must do nothing.
    af->initAppsFlyer();
    EXPECT_EQ(appsflyer().CallCount("initSDK"), 1);
    EXPECT_EQ(appsflyer().CallCount("startSDK"), 1);
}

TEST_F(AppsFlyerTest, UninstallTokenIsPassedOnOnlyWhenFirebaseWasReadyAtStart) {
    for (bool firebaseReady : {false, true}) {
        SCOPED_TRACE(firebaseReady);
        // Each pass needs its own run, or the connector and Firebase state of the first pass would
        // carry over into the second.
        FreshRun();
        if (firebaseReady) {
            ReadLocalAdsConfig();
            BringFirebaseUp();
        }
        ReadyAppsFlyer();
        // The token arrives after start in both passes, so only Firebase's state at start decides
        // whether it is passed on.
        eng->Service<vendors::firebase::Messaging>().DeliverToken("token-123");
        StepFrames(2);
        EXPECT_EQ(appsflyer().uninstallTokens(), firebaseReady
                                                     ? std::vector<std::string>{"token-123"}
                                                     : std::vector<std::string>{});
    }
}

// The SDK line depends on af_status: without it, or with text that does not parse, no line is
// written. A non-organic install with no source or campaign reads Unknown for each.
TEST_F(AppsFlyerTest, ConversionDataIsOnlyLogged) {
    ReadyAppsFlyer();
    struct Case {
        std::string data;
        std::string line;  // empty: no SDK line
    };
    const Case cases[] = {
        {R"({"af_status":"Non-organic","media_source":"adnet","campaign":"summer"})",
         "Tallyra: onConversionDataSuccess - Non-organic Install from adnet, campaign: summer"},
        {R"({"af_status":"Non-organic"})",
         "Tallyra: onConversionDataSuccess - Non-organic Install from Unknown, campaign: Unknown"},
        {R"({"af_status":"Organic"})", "Tallyra: onConversionDataSuccess - Organic Install"},
        {R"({"is_first_launch":true})", ""},
        {"not json at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Lines of the case before would otherwise satisfy or spoil the check of this one.
        log.Clear();
        appsflyer().DeliverConversionData(c.data);
        StepFrames(1);
        if (c.line.empty()) {
            EXPECT_FALSE(log.ContainsSubstring("Tallyra: onConversionDataSuccess"));
        } else {
            EXPECT_TRUE(Logged(c.line));
        }
        // The raw text reaches AppsFlyer's own debug log in every case, even when it cannot be
        // parsed.
        EXPECT_EQ(appsflyer().debugLog().back(), "onConversionDataSuccess: " + c.data);
    }
    appsflyer().DeliverConversionFailure("timeout");
    appsflyer().DeliverAppOpenAttribution("{}");
    StepFrames(1);
    EXPECT_TRUE(Logged("Tallyra: AF Conversion Data Failed with Eroor timeout"));
    EXPECT_EQ(appsflyer().debugLog().back(),
              "onAppOpenAttribution: This method was replaced by UDL. This is a fake call.: {}");
}

TEST_F(AppsFlyerTest, RequestResponsesAreHeardOnlyWhenAFramePassedBeforeStart) {
    engine::GameObject* o = eng->CreateObject("AppsFlyer");
    auto* af = o->AddComponent<Tallyra_AppsFlyer>();
    // This frame between adding the component and starting it is what lets the response be heard;
    // the second half leaves it out.
    StepFrames(1);
    af->initAppsFlyer();
    appsflyer().DeliverRequestResponse(200);
    StepFrames(2);
    EXPECT_TRUE(Logged("Tallyra: AppsFlyerOnRequestResponse status code 200"));

    FreshRun();
    ReadyAppsFlyer();  // activated and started in one call, as the SDK does
    appsflyer().DeliverRequestResponse(200);
    StepFrames(2);
    EXPECT_FALSE(Logged("Tallyra: AppsFlyerOnRequestResponse status code 200"));
}

}  // namespace
