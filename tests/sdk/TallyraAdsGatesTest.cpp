/*
 * Drives the ad SDK's show calls through their gates and checks that each request stops at the one
 * ending it should. For a table row, the fixture prepares the JSON sections, device, session flags
 * and network, makes a single call, then reads the outcome from the log, the toasts and the quit
 * flag. The other endings known for that call are checked too, so a request that runs on past a
 * refusal fails the test. A request that gets past its gates is recognised by the line about a
 * manager that does not exist or is null. The later tests cover what the gates leave behind:
 * recorded placements, the no-internet dialog with its time scale, and the spacing between
 * interstitials.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/SdkAdsFixture.h"
#include "support/CaseName.h"

namespace {

// Each value picks both a show method in Run and a list in Endings. A new value needs a branch in
// both: without one in Run no request is made, and without one in Endings the check for other
// endings has nothing to look at.
enum class Call { Banner, BigBanner, Inter, RV, RVInter };
// The no-internet switch is varied only while offline. Online rows run with the switch off,
// because Configure turns it on for OfflineCheckOn alone.
enum class Net { Online, OfflineCheckOff, OfflineCheckOn };

// Matched against the SDK's log, so wording, punctuation and spelling must change together with
// the line the SDK writes.
constexpr const char* kNotInit =
    "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
constexpr const char* kPoor = "Device Quality Poor : SDK Working Stopped.";

// Every way a call can end, as a log line or (prefixed "toast:") a toast. A
// case names the one it must end with; none of the others may happen.
std::vector<std::string> Endings(Call call) {
    switch (call) {
        case Call::Banner:
            // No row expects the "Calling Show Banner" entry. It is listed so that a banner
            // request stopped for lack of initialisation fails every banner row, since banners
            // have no such gate. The "2/1" text carries the startFromSession of 2 used by
            // BannerSessionTooLow; a row with another number would need its own text here and in
            // the table.
            return {"No Internet to Show Banner Ads",
                    kPoor,
                    "Banners are Disabled from Json",
                    "Banners Cannot be Shown Due to Session Number.2/1",
                    " Calling Show Banner SDK is not Initialized. Make sure you have called init "
                    "funtion.",
                    "Exception While Showing Banner AdmobBanners does not exist.",
                    "Exception While Showing Banner MaxBanners does not exist."};
        case Call::BigBanner:
            return {"No Internet to Show MRect Banner Ads",
                    kPoor,
                    kNotInit,
                    "MedRect are Disabled from Json",
                    "MedRect Cannot be Shown Due to Session Number.",
                    "Exception While Showing BigBanner AdmobBanners does not exist.",
                    "Exception While Showing BigBanner MaxBanners does not exist."};
        case Call::Inter:
            return {"No Internet to Show Inter Ads", kPoor, kNotInit,
                    "Exception While Showing Inter InterestitialsManager does not exist."};
        case Call::RV:
            return {kNotInit, kPoor,
                    "toast:Rewarded Videos are Not Available. Check your Internet Connection.",
                    "RV MANAGER IS NULL."};
        case Call::RVInter:
            // The toast differs from the rewarded video's only in the lower-case "internet
            // connection", so the comparison must stay case-sensitive to tell the two apart. "RV
            // MANAGER IS NULL." belongs here as well, because on network 1 this call carries on as
            // a rewarded video.
            return {kNotInit,
                    kPoor,
                    "toast:Rewarded Videos are Not Available. Check your internet connection.",
                    "Rewarded Inters are Nor Admob or They are Not Enabled.",
                    "Exception While Showing RV Inter AdmobRVInter does not exist.",
                    "RV MANAGER IS NULL."};
    }
    // Reached only for a value outside the enumeration; the empty list would leave just the
    // expected ending to check.
    return {};
}

// Rows are filled by position, so reordering fields silently shifts their meaning, and a row that
// sets a late field must spell out the ones before it. For example, a tail of "kPoor, false, 1,
// false" means ending kPoor, quits false, network 1, enabled false, with startFromSession left at
// 0.
struct GateCase {
    const char* name;
    Call call;
    bool initialised;
    bool poor;
    Net net;
    // Either a log line without the SDK's prefix, or "toast:" followed by the full toast text. It
    // has to equal its entry in Endings exactly, since the test skips that entry by string
    // comparison.
    std::string ending;
    // True in exactly the rows that end with kNotInit: a request refused for lack of
    // initialisation also asks the app to quit, while the other refusals leave it running.
    bool quits = false;
    // Written into the JSON section: 1 leads to the MAX endings and 2 to the AdMob ones. It plays
    // no part in the interstitial and rewarded video rows.
    int network = 1;
    // Applies only to the format the row's call uses; Configure disables the other two formats
    // whatever this says.
    bool enabled = true;
    // At 0 the session gate lets the request through; at 2 it refuses in the first session, which
    // the banner line reports as "2/1".
    int startFromSession = 0;
};

// GoogleTest prints a failing parameter through this operator; without it the row would appear as
// raw bytes. It must stay in the namespace of GateCase to be found.
std::ostream& operator<<(std::ostream& os, const GateCase& c) {
    return os << c.name;
}

// A row named "A beats B" meets both refusals at once, and so pins their order.
// BannerOfflineBeatsPoor is offline on a poor device and must end with the network line; if the
// device were tested first, it would end with kPoor. Names become test names, so they must be
// unique and free of spaces and punctuation.
const GateCase kCases[] = {
    // Banners: plain reachability (whatever the no-internet switch), then the
    // device, then the section; no initialisation gate at all.
    {"BannerOfflineBeatsPoor", Call::Banner, true, true, Net::OfflineCheckOn,
     "No Internet to Show Banner Ads"},
    {"BannerOfflineWithCheckOff", Call::Banner, true, false, Net::OfflineCheckOff,
     "No Internet to Show Banner Ads"},
    {"BannerPoorBeatsDisabledSection", Call::Banner, true, true, Net::Online, kPoor, false, 1,
     false},
    {"BannerDisabledSection", Call::Banner, true, false, Net::Online,
     "Banners are Disabled from Json", false, 1, false},
    {"BannerSessionTooLow", Call::Banner, true, false, Net::Online,
     "Banners Cannot be Shown Due to Session Number.2/1", false, 1, true, 2},
    // Remembering a MAX banner asked for before initialisation is the MAX
    // banner manager's (tests/sdk/ads/BannersTest.cpp).
    {"BannerBeforeInitOnAdmobGoesStraightOn", Call::Banner, false, false, Net::Online,
     "Exception While Showing Banner AdmobBanners does not exist.", false, 2},
    {"BannerOnMax", Call::Banner, true, false, Net::Online,
     "Exception While Showing Banner MaxBanners does not exist."},

    // Medium rectangles: reachability, device, then initialisation, then the section.
    {"MedRectOffline", Call::BigBanner, false, true, Net::OfflineCheckOff,
     "No Internet to Show MRect Banner Ads"},
    {"MedRectPoorBeatsInit", Call::BigBanner, false, true, Net::Online, kPoor},
    {"MedRectInitBeatsSection", Call::BigBanner, false, false, Net::Online, kNotInit, true, 1,
     false},
    {"MedRectDisabledSection", Call::BigBanner, true, false, Net::Online,
     "MedRect are Disabled from Json", false, 1, false},
    {"MedRectSessionTooLow", Call::BigBanner, true, false, Net::Online,
     "MedRect Cannot be Shown Due to Session Number.", false, 1, true, 2},
    {"MedRectOnAdmob", Call::BigBanner, true, false, Net::Online,
     "Exception While Showing BigBanner AdmobBanners does not exist.", false, 2},
    {"MedRectOnMax", Call::BigBanner, true, false, Net::Online,
     "Exception While Showing BigBanner MaxBanners does not exist."},

    // Interstitials: the no-internet check, device, then initialisation.
    {"InterOfflineCheckOnBeatsAll", Call::Inter, false, true, Net::OfflineCheckOn,
     "No Internet to Show Inter Ads"},
    {"InterOfflineCheckOffPassesToInit", Call::Inter, false, false, Net::OfflineCheckOff, kNotInit,
     true},
    {"InterPoorBeatsInit", Call::Inter, false, true, Net::Online, kPoor},
    {"InterNotInitialised", Call::Inter, false, false, Net::Online, kNotInit, true},
    {"InterHandedOver", Call::Inter, true, false, Net::Online,
     "Exception While Showing Inter InterestitialsManager does not exist."},
    {"InterOfflineCheckOffHandedOver", Call::Inter, true, false, Net::OfflineCheckOff,
     "Exception While Showing Inter InterestitialsManager does not exist."},

    // Rewarded videos: initialisation first, then device, then the check.
    {"RVInitBeatsAll", Call::RV, false, true, Net::OfflineCheckOn, kNotInit, true},
    {"RVPoorBeatsOffline", Call::RV, true, true, Net::OfflineCheckOn, kPoor},
    {"RVOfflineCheckOn", Call::RV, true, false, Net::OfflineCheckOn,
     "toast:Rewarded Videos are Not Available. Check your Internet Connection."},
    {"RVOfflineCheckOffHandedOver", Call::RV, true, false, Net::OfflineCheckOff,
     "RV MANAGER IS NULL."},
    {"RVHandedOver", Call::RV, true, false, Net::Online, "RV MANAGER IS NULL."},

    // Rewarded interstitials: initialisation, device, check, then the section.
    {"RVInterInitBeatsAll", Call::RVInter, false, true, Net::OfflineCheckOn, kNotInit, true},
    {"RVInterPoorBeatsOffline", Call::RVInter, true, true, Net::OfflineCheckOn, kPoor},
    {"RVInterOfflineCheckOn", Call::RVInter, true, false, Net::OfflineCheckOn,
     "toast:Rewarded Videos are Not Available. Check your internet connection.", false, 2, false},
    {"RVInterDisabledSection", Call::RVInter, true, false, Net::Online,
     "Rewarded Inters are Nor Admob or They are Not Enabled.", false, 2, false},
    {"RVInterOnAdmob", Call::RVInter, true, false, Net::Online,
     "Exception While Showing RV Inter AdmobRVInter does not exist.", false, 2},
    {"RVInterOnMaxRunsAsRewardedVideo", Call::RVInter, true, false, Net::Online,
     "RV MANAGER IS NULL.", false, 1},
};

class TallyraAdsGates : public SdkAdsFixture, public ::testing::WithParamInterface<GateCase> {
  protected:
    // Puts the SDK in the state a row describes. It must run before Run, and the log is cleared as
    // its last step so that lines written during the setup cannot pass for endings of the call.
    void Configure(const GateCase& c) {
        nlohmann::ordered_json doc = Document();
        // Only the format under test can be enabled, so a request that read another format's
        // section would find it disabled and miss its expected ending.
        SetFormat(doc, "BannerAds", "SimpleBanner", c.call == Call::Banner ? c.enabled : false,
                  c.network, c.startFromSession);
        SetFormat(doc, "BannerAds", "MedRect", c.call == Call::BigBanner ? c.enabled : false,
                  c.network, c.startFromSession);
        // No session number is passed here, so startFromSession has no effect on a rewarded
        // interstitial row.
        SetFormat(doc, "RVInters", "RVInter", c.call == Call::RVInter ? c.enabled : false,
                  c.network);
        UseAdsConfig(doc);
        if (c.poor) MakeDevicePoor();
        // Both flags move together, so the table has no row for a start that was requested but has
        // not finished.
        sdk->session.SDKInitCallSent = c.initialised;
        sdk->session.AdsSDKInitialized = c.initialised;
        sdk->switches.EnableNoInternetCheck = c.net == Net::OfflineCheckOn;
        if (c.net != Net::Online) GoOffline();
        log.Clear();
    }

    void Run(Call call) {
        switch (call) {
            case Call::Banner:
                sdk->ShowBanner(Tallyra::Placeholders::Menu, "Main_Menu_Banner",
                                vendors::admob::AdSize::Banner(), vendors::admob::AdPosition::Top,
                                vendors::max::BannerPosition::TopCenter, false);
                return;
            case Call::BigBanner:
                sdk->showBigBanner(Tallyra::Placeholders::Menu, "Menu_MRect",
                                   vendors::admob::AdPosition::Bottom,
                                   vendors::max::AdViewPosition::BottomCenter);
                return;
            case Call::Inter:
                // False is expected in every interstitial row, including those that pass all the
                // gates, because the hand-over then ends at the manager that does not exist.
                EXPECT_FALSE(sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay,
                                                    "Ad_Break_Inter", [] {}));
                return;
            case Call::RV:
                sdk->showRewardedVideoAds(
                    Tallyra::Placeholders::Reward, "FreeCash_RV", [] {}, [] {});
                return;
            case Call::RVInter:
                sdk->showRVInter(
                    Tallyra::Placeholders::Reward, "FreeCash_RVInter", [] {}, [] {});
                return;
        }
    }

    // Looks for a "toast:" ending among the toasts, with the prefix cut off, and for any other
    // ending in the log. The toasts are passed in so that one reading serves all the endings of a
    // row.
    bool Happened(const std::string& ending, const std::vector<std::string>& toasts) {
        const std::string toastPrefix = "toast:";
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // starts-with test.
        if (ending.rfind(toastPrefix, 0) == 0) {
            return std::count(toasts.begin(), toasts.end(), ending.substr(toastPrefix.size())) > 0;
        }
        // T adds the prefix the SDK puts on its own log lines; the endings are stored without it.
        return Logged(T(ending));
    }
};

// Finding the expected ending is only half the check. A gate that logged its refusal but forgot to
// return would still satisfy it, and is caught by the loop over the other endings.
TEST_P(TallyraAdsGates, EndsAtTheFirstRefusingGate) {
    const GateCase& c = GetParam();
    Configure(c);
    Run(c.call);
    const std::vector<std::string> toasts = Toasts();

    EXPECT_TRUE(Happened(c.ending, toasts)) << c.ending;
    for (const std::string& other : Endings(c.call)) {
        if (other == c.ending) continue;
        EXPECT_FALSE(Happened(other, toasts)) << "also ended with: " << other;
    }
    // Compared in both directions: a quit that is missing and a quit that is not wanted both fail.
    EXPECT_EQ(eng->app().quitRequested(), c.quits);
    // The refusals that are not toasts show none.
    if (c.ending.rfind("toast:", 0) != 0) {
        EXPECT_TRUE(toasts.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, TallyraAdsGates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the gates record and change on the way

class TallyraAds : public SdkAdsFixture {};

TEST_F(TallyraAds, NotInitialisedFullScreenRequestQuitsTheApp) {
    int quits = 0;
    // The flag alone cannot show a repeated request, so the event is counted as well.
    eng->app().quit.Subscribe([&] { ++quits; });
    UseAdsConfig(Document());
    EXPECT_FALSE(sdk->ShowInterestitial(Tallyra::Placeholders::LevelComplete, "Win_Inter", {}));
    EXPECT_EQ(LoggedCount(T(kNotInit)), 1);
    EXPECT_TRUE(eng->app().quitRequested());
    EXPECT_EQ(quits, 1);
}

TEST_F(TallyraAds, RewardedRequestRecordsItsPlacementBeforeAnyGate) {
    // Even a request refused by the first gate leaves its placement for the
    // reports of the ad that may follow.
    sdk->showRewardedVideoAds(Tallyra::Placeholders::SkipLevel, "Skip_RV", {}, {});
    // Rewarded requests store the placement first. Interstitials do it later, as the next test
    // shows, so the two cannot share one order of steps.
    EXPECT_EQ(sdk->fullScreen.Placeholder_RV, Tallyra::Placeholders::SkipLevel);
    EXPECT_EQ(sdk->fullScreen.RV_subPlaceholder, "Skip_RV");
    EXPECT_TRUE(Logged(T("Trying to show ad for SkipLevel")));
}

// The no-internet check comes before the placement is stored, so both fields still hold their
// starting value, Default, after the refusal.
TEST_F(TallyraAds, InterstitialRefusedOfflineKeepsThePreviousPlacement) {
    sdk->switches.EnableNoInternetCheck = true;
    GoOffline();
    sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Ad_Break_Inter", {});
    EXPECT_EQ(sdk->fullScreen.Placeholder_Inter, Tallyra::Placeholders::Default);
    EXPECT_EQ(sdk->fullScreen.Inter_subPlaceholder, "Default");
}

// Network 1 passes the request on to the rewarded video. The placement must therefore land in both
// sets of fields, and the rewarded video takes over the sub-placement "Revive_RVInter" unchanged.
TEST_F(TallyraAds, RewardedInterstitialOnMaxRunsTheRewardedVideoWithItsPlacement) {
    nlohmann::ordered_json doc = Document();
    SetFormat(doc, "RVInters", "RVInter", true, 1);
    UseAdsConfig(doc);
    sdk->session.SDKInitCallSent = sdk->session.AdsSDKInitialized = true;
    sdk->showRVInter(Tallyra::Placeholders::Revive, "Revive_RVInter", {}, {});
    EXPECT_EQ(sdk->fullScreen.Placeholder_RVInter, Tallyra::Placeholders::Revive);
    EXPECT_EQ(sdk->fullScreen.Placeholder_RV, Tallyra::Placeholders::Revive);
    EXPECT_EQ(sdk->fullScreen.RV_subPlaceholder, "Revive_RVInter");
    EXPECT_TRUE(Logged(T("Trying to show ad for Revive")));
    EXPECT_TRUE(Logged(T("RV MANAGER IS NULL.")));
    EXPECT_TRUE(Logged(T("Exception While Showing RVs RVManager does not exist.")));
}

TEST_F(TallyraAds, RewardedInterstitialWithoutItsSectionEndsInTheCatch) {
    // No document has been read at all, so there is no section to test.
    sdk->session.SDKInitCallSent = sdk->session.AdsSDKInitialized = true;
    sdk->showRVInter(Tallyra::Placeholders::Reward, "FreeCash_RVInter", {}, {});
    // The missing section surfaces as an exception caught by the call, whereas banners and medium
    // rectangles test for it and log that their JSON object is null.
    EXPECT_TRUE(Logged(T("Exception While Showing RV Inter The RVInters section does not exist.")));
}

TEST_F(TallyraAds, BannerWithoutItsSectionIsRefused) {
    // An assertion that stops the test, because with a configuration already loaded the request
    // would take another path and the checks below would mean nothing.
    ASSERT_EQ(PlaceholderReader::Instance()->currentConfig(), nullptr);
    sdk->ShowBanner(Tallyra::Placeholders::Menu, "Main_Menu_Banner",
                    vendors::admob::AdSize::Banner(), vendors::admob::AdPosition::Top,
                    vendors::max::BannerPosition::TopCenter, true);
    EXPECT_TRUE(Logged(T("Banners Json Object is Null. Check JSON")));
    // The request was recorded before the section was looked at.
    EXPECT_EQ(sdk->banners.Placeholder_Banner, Tallyra::Placeholders::Menu);
    EXPECT_EQ(sdk->banners.banner_subPlaceholder, "Main_Menu_Banner");
    // Comes from the last argument of ShowBanner.
    EXPECT_TRUE(sdk->banners.mBannerExpandable);
}

TEST_F(TallyraAds, MedRectWithoutItsSectionIsRefused) {
    // This one flag is enough to get past the initialisation gate, so the request reaches the
    // missing section.
    sdk->session.AdsSDKInitialized = true;
    sdk->showBigBanner(Tallyra::Placeholders::Menu, "Menu_MRect",
                       vendors::admob::AdPosition::Bottom,
                       vendors::max::AdViewPosition::BottomCenter);
    EXPECT_TRUE(Logged(T("MedRect Json Object is Null. Check JSON")));
}

// ---- no-internet check

TEST_F(TallyraAds, OfflineInterstitialWithCheckOnOpensTheDialogAndSlowsTheGame) {
    // Needed for the count of analytics events at the end of the test.
    MakeFirebaseReady();
    sdk->switches.EnableNoInternetCheck = true;
    GoOffline();

    EXPECT_FALSE(sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Ad_Break_Inter", {}));
    EXPECT_TRUE(noInternetDialog->activeSelf());
    // The game is slowed to a tenth, not stopped; closing the dialog must bring it back to 1.
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.1f);
    EXPECT_TRUE(Logged(T("No Internet to Show Inter Ads")));

    sdk->disableNoInternetDialog();
    EXPECT_FALSE(noInternetDialog->activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);

    // A second refusal opens the dialog again but reports the missing network once a run.
    EXPECT_FALSE(sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Ad_Break_Inter", {}));
    EXPECT_TRUE(noInternetDialog->activeSelf());
    EXPECT_EQ(analytics().EventsNamed("NoInternetConnection").size(), 1u);
}

TEST_F(TallyraAds, OfflineWithCheckOffGoesOnAndStillReportsTheMissingNetworkOnce) {
    MakeFirebaseReady();
    sdk->switches.EnableNoInternetCheck = false;
    GoOffline();
    // With the switch off the answer is true even though the network is gone, so callers go on.
    // The second call is there to show that the report is not repeated.
    EXPECT_TRUE(sdk->checkForNoInternetDialog());
    EXPECT_TRUE(sdk->checkForNoInternetDialog());
    EXPECT_FALSE(noInternetDialog->activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_EQ(analytics().EventsNamed("NoInternetConnection").size(), 1u);
}

TEST_F(TallyraAds, OnlineCheckSaysTheNetworkIsThere) {
    EXPECT_TRUE(sdk->checkForNoInternetDialog());
    EXPECT_TRUE(Logged(T("Network Aavailable.")));
    EXPECT_TRUE(sdk->checkForInternetOnly());
    GoOffline();
    // This answer follows reachability; the test never turns on EnableNoInternetCheck.
    EXPECT_FALSE(sdk->checkForInternetOnly());
}

TEST_F(TallyraAds, CheckWithoutADialogRefusesAtNormalSpeed) {
    // Slowing the game with no dialog to retry from would leave it crawling.
    sdk->scene.NoInternetDialog = nullptr;
    sdk->switches.EnableNoInternetCheck = true;
    GoOffline();
    EXPECT_FALSE(sdk->checkForNoInternetDialog());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    // The notice is the engine's, not a line of the SDK's log.
    EXPECT_TRUE(Logged("The no-internet dialog is missing; the request is refused."));
}

// ---- interstitial spacing

struct SpacingCase {
    // Seconds since the last ad. The fractions are halves and quarters, which a double holds
    // exactly, so the logged number has no rounding noise.
    double elapsed;
    bool result;
    const char* line;
};

class TallyraAdsSpacing : public SdkAdsFixture,
                          public ::testing::WithParamInterface<SpacingCase> {};

// With a spacing of 30 s, an elapsed time of exactly 30 is still refused and 30.25 is allowed.
// Changing the comparison to greater-or-equal breaks the middle row.
TEST_P(TallyraAdsSpacing, StrictlyGreaterThanTheSpacing) {
    const SpacingCase& c = GetParam();
    sdk->switches.adTimerInter = 30;
    // The last ad is placed in the past instead of moving the clock forward. The cast is needed
    // because a duration in fractional seconds does not convert implicitly to a clock's whole
    // ticks.
    sdk->fullScreen.lastAdShownTime =
        eng->clock().UtcNow() - std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                                    std::chrono::duration<double>(c.elapsed));
    EXPECT_EQ(sdk->canShowInterBecauseOfTimeCheck(), c.result);
    EXPECT_TRUE(Logged(T(c.line))) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    AroundThirtySeconds, TallyraAdsSpacing,
    ::testing::Values(SpacingCase{29.5, false, "LastAdShow Time: 29.5/30 So Returning: False"},
                      SpacingCase{30.0, false, "LastAdShow Time: 30/30 So Returning: False"},
                      SpacingCase{30.25, true, "LastAdShow Time: 30.25/30 So Returning: True"}),
    [](const auto& info) {
        // The text holds spaces and a dot, which a GoogleTest name cannot contain, so it goes
        // through CaseName.
        return CaseName("after " + ::testing::PrintToString(info.param.elapsed) + " s");
    });

TEST_F(TallyraAds, SpacingCountsSimulatedTime) {
    sdk->switches.adTimerInter = 2;
    sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow();
    EXPECT_FALSE(sdk->canShowInterBecauseOfTimeCheck());
    // Moves the engine's clock without real waiting: 0 s is not above the spacing of 2, 2.5 s is.
    StepSeconds(2.5);
    EXPECT_TRUE(sdk->canShowInterBecauseOfTimeCheck());
}

}  // namespace
