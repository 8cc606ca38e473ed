/*
 * Runs the SDK's initialisation under different devices, switches and earlier requests, and checks
 * what it leaves behind. The common fixture starts with the quality control plugin off, and the
 * derived ones add table rows or a banner configuration. Tests prepare switches, saved values and
 * scene objects first, then call Initialise and read the session flags, the log and the recorded
 * calls to services. A missing banner manager is again visible only through its exception line.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/max/MaxSdk.h"
#include "platform/vendors/play/ReviewManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/SdkAdsFixture.h"
#include "sdk/device/GooglePlayReviewManager.h"

namespace {

constexpr const char* kPoor = "Device Quality Poor : SDK Working Stopped.";

class TallyraAdsInit : public SdkAdsFixture {
  protected:
    // Done in the constructor so that derived fixtures inherit it; a test about the plugin turns
    // the switch back on before Initialise.
    TallyraAdsInit() { sdk->switches.EnableQualityControl = false; }

    // Returns the event's "Version" text. A parameter of that name holding another type is passed
    // over, and an event without one gives an empty string, which fails the comparison instead of
    // crashing.
    std::string VersionOf(const vendors::firebase::LoggedEvent& event) {
        for (const auto& p : event.parameters) {
            if (p.name == "Version") {
                if (auto* text = std::get_if<std::string>(&p.value)) return *text;
            }
        }
        return {};
    }
};

TEST_F(TallyraAdsInit, RunsOnceAndReportsTheVersion) {
    MakeFirebaseReady();
    Initialise();
    EXPECT_TRUE(sdk->session.SDKInitCallSent);
    EXPECT_TRUE(sdk->session.AdsSDKInitialized);
    EXPECT_TRUE(sdk->isSDKInitialized());

    // The repeated call and the extra frames give a duplicate line or event the chance to appear
    // before the counts are taken.
    Initialise();
    StepFrames(2);
    // The version line goes straight to the debug log, without the SDK's prefix.
    EXPECT_EQ(LoggedCount("SDK VERSION: Tallyra_4.9"), 1);
    const auto events = analytics().EventsNamed("SDKInfo");
    // Must stop the test on a wrong count, since reading events[0] from an empty list is
    // undefined.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(VersionOf(events[0]), "Tallyra_4.9");
}

TEST_F(TallyraAdsInit, SecondCallDoesNothingAtAll) {
    Initialise();
    // Switched on between the two calls so that a second run would have a banner to show, and so a
    // line to log, if it got past the guard.
    sdk->scene.EnableBannerOnInit = true;
    log.Clear();
    Initialise();
    EXPECT_TRUE(log.Texts().empty());
}

struct DeviceCase {
    const char* name;
    bool android;
    bool poor;
    bool forceUpdate;
    // Refusals from the review preload and the update check only. The test adds one for the
    // "SDKInfo" report on a poor device, so AndroidPoor expects 2 + 1 = 3 lines and NotAndroid 0 +
    // 1 = 1.
    int poorLines;
    bool reviewPreloaded;
    bool updateChecked;
    // The update switch is looked at before the device: AndroidPoorUpdateOff gets this line and
    // one poor-device line fewer than AndroidPoor.
    bool updateDisabledLine;
};

std::ostream& operator<<(std::ostream& os, const DeviceCase& c) {
    return os << c.name;
}

class TallyraAdsInitDevice : public TallyraAdsInit,
                             public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(TallyraAdsInitDevice, ReviewPreloadAndUpdateCheckFollowTheGate) {
    const DeviceCase& c = GetParam();
    eng->app().SetPlatform(c.android ? "Android" : "iOS");
    if (c.poor) MakeDevicePoor();
    sdk->switches.EnableForceUpdate = c.forceUpdate;
    // Created before Initialise, so that the component is there when the preload looks for it.
    auto* review =
        eng->CreateObject("GooglePlayReviewManager")->AddComponent<GooglePlayReviewManager>();
    review->EnableInAppReview = true;
    // The lines are counted below, so anything the setup logged has to go first.
    log.Clear();

    Initialise();
    StepFrames(3);

    // The "SDKInfo" report is held back by the same gate and says so too.
    EXPECT_EQ(LoggedCount(T(kPoor)), c.poorLines + (c.poor ? 1 : 0));
    EXPECT_EQ(eng->Service<vendors::play::ReviewManager>().requests(), c.reviewPreloaded ? 1 : 0);
    EXPECT_EQ(log.ContainsSubstring("App Update Check"), c.updateChecked);
    EXPECT_EQ(Logged(T("App Update is Disabled.")), c.updateDisabledLine);
    // Whatever the device, the SDK is initialised.
    EXPECT_TRUE(sdk->session.AdsSDKInitialized);
    // A preloaded review is there to show.
    EXPECT_EQ(review->ShowRateUsDialog(), c.reviewPreloaded);
}

INSTANTIATE_TEST_SUITE_P(
    ByDevice, TallyraAdsInitDevice,
    ::testing::Values(DeviceCase{"AndroidHealthy", true, false, true, 0, true, true, false},
                      DeviceCase{"AndroidPoor", true, true, true, 2, false, false, false},
                      DeviceCase{"AndroidPoorUpdateOff", true, true, false, 1, false, false, true},
                      DeviceCase{"AndroidHealthyUpdateOff", true, false, false, 0, true, false,
                                 true},
                      DeviceCase{"NotAndroid", false, true, true, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TallyraAdsInit, StartsTheQualityControlPluginCreateThenStart) {
    sdk->switches.EnableQualityControl = true;
    Initialise();
    EXPECT_EQ(bridge().Count("QualityControl", "create"), 1);
    EXPECT_EQ(bridge().Count("QualityControl", "start"), 1);
    // The two counts above cannot tell which call came first, so the plugin's members are
    // collected in the order they were called.
    std::vector<std::string> order;
    for (const auto& call : bridge().calls()) {
        if (call.className == "QualityControl") order.push_back(call.member);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"create", "start"}));
    EXPECT_TRUE(Logged(T("QC Started")));
}

TEST_F(TallyraAdsInit, QualityControlSwitchedOffLeavesThePluginAlone) {
    Initialise();
    EXPECT_EQ(bridge().Count("QualityControl", "create"), 0);
    EXPECT_FALSE(Logged(T("QC Started")));
}

// Initialisation catches nothing: a failing plugin reaches the caller and
// the ad side is left uninitialised.
TEST_F(TallyraAdsInit, AFailingQualityControlPluginReachesTheCaller) {
    // With the class absent, the first use of the plugin throws.
    bridge().SetClassPresent("QualityControl", false);
    sdk->switches.EnableQualityControl = true;
    EXPECT_ANY_THROW(Initialise());
    EXPECT_FALSE(Logged(T("QC Started")));
    EXPECT_FALSE(log.ContainsSubstring("QC Failed"));
    EXPECT_FALSE(sdk->session.AdsSDKInitialized);
    // A normal start writes this line, so its absence shows that the exception cut initialisation
    // short before the saved switch was applied.
    EXPECT_FALSE(log.ContainsSubstring("Tallyra: Internet Check Value is "));
}

// ---- the banner at initialisation

class TallyraAdsInitBanner : public TallyraAdsInit {
  protected:
    // Also registers the counting callback, so the banner tests can tell whether initialisation
    // took its banner path.
    void UseBannerOn(int network) {
        nlohmann::ordered_json doc = Document();
        SetFormat(doc, "BannerAds", "SimpleBanner", true, network);
        UseAdsConfig(doc);
        sdk->setSDKInitCallback([this] { ++callbacks; });
    }
    // The MAX test looks for these same values after initialisation; change them together.
    void AskForBanner() {
        sdk->ShowBanner(Tallyra::Placeholders::Menu, "Main_Menu_Banner",
                        vendors::admob::AdSize::Banner(), vendors::admob::AdPosition::TopRight,
                        vendors::max::BannerPosition::TopRight, true);
    }
    int callbacks = 0;
};

TEST_F(TallyraAdsInitBanner, MaxBannerAskedBeforeInitIsRememberedAndShownAtInit) {
    // The manager has to exist here, unlike in the AdMob tests, because this test follows the
    // request as far as MAX.
    eng->CreateObject("MaxBanners", root)->AddComponent<MaxBanners>();
    StepFrames(1);
    UseBannerOn(1);
    AskForBanner();
    EXPECT_TRUE(sdk->banners.bannerCalledBeforeInit);
    auto& max = eng->Service<vendors::max::MaxSdk>();
    // Nothing may reach MAX before initialisation; the count of 1 afterwards is then the
    // remembered request.
    EXPECT_EQ(max.CallCount("CreateBanner"), 0);

    log.Clear();
    Initialise();
    EXPECT_TRUE(Logged(T("Show Banner Called Before Init.")));
    // The remembered request reaches MAX now, at the position initialisation set.
    EXPECT_EQ(max.CallCount("CreateBanner"), 1);
    EXPECT_EQ(MaxBanners::Instance()->CurrentSimpleBannerPosition,
              vendors::max::BannerPosition::TopRight);
    // Cleared once used, so the request does not stay pending.
    EXPECT_FALSE(sdk->banners.bannerCalledBeforeInit);
    EXPECT_EQ(sdk->banners.Placeholder_Banner, Tallyra::Placeholders::Menu);
    EXPECT_EQ(sdk->banners.banner_subPlaceholder, "Main_Menu_Banner");
    EXPECT_TRUE(sdk->banners.mBannerExpandable);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TallyraAdsInitBanner, AdmobBannerAskedBeforeInitIsShownAtOnce) {
    UseBannerOn(2);
    AskForBanner();
    EXPECT_TRUE(Logged(T("Exception While Showing Banner AdmobBanners does not exist.")));
    EXPECT_FALSE(sdk->banners.bannerCalledBeforeInit);
    EXPECT_FALSE(eng->app().quitRequested());

    log.Clear();
    Initialise();
    EXPECT_FALSE(Logged(T("Show Banner Called Before Init.")));
    // The request was not remembered, so initialisation has no banner to show and the callback,
    // which belongs to that path, stays silent.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TallyraAdsInitBanner, BannerOnInitShowsTheBannerAndCallsBack) {
    UseBannerOn(2);
    sdk->scene.EnableBannerOnInit = true;
    Initialise();
    // Nobody asked for a banner here: EnableBannerOnInit takes the same path as a remembered
    // request and logs the same line.
    EXPECT_TRUE(Logged(T("Show Banner Called Before Init.")));
    EXPECT_TRUE(Logged(T("Exception While Showing Banner AdmobBanners does not exist.")));
    // Called although the banner itself failed for lack of a manager.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TallyraAdsInitBanner, NoBannerAskedForMeansNoBannerAndNoCallback) {
    UseBannerOn(1);
    Initialise();
    EXPECT_FALSE(Logged(T("Show Banner Called Before Init.")));
    EXPECT_FALSE(log.ContainsSubstring("Showing Banner"));
    EXPECT_EQ(callbacks, 0);
}

// ---- the saved no-internet switch

struct SavedCheckCase {
    const char* name;
    bool saved;
    int value;
    // Only a saved 1 turns the check on. A missing value, 0 and any other number such as 2 leave
    // it off.
    bool enabled;
};

class TallyraAdsInitSavedCheck : public TallyraAdsInit,
                                 public ::testing::WithParamInterface<SavedCheckCase> {};

TEST_P(TallyraAdsInitSavedCheck, InitialisationTakesTheSavedSwitch) {
    const SavedCheckCase& c = GetParam();
    if (c.saved) engine::Prefs::SetInt("EnableNoInternetCheck", c.value);
    // What the ads configuration said before is replaced either way.
    sdk->switches.EnableNoInternetCheck = !c.enabled;
    Initialise();
    EXPECT_EQ(sdk->switches.EnableNoInternetCheck, c.enabled);
    EXPECT_TRUE(
        Logged(T(std::string("Internet Check Value is ") + (c.enabled ? "True" : "False"))));
}

INSTANTIATE_TEST_SUITE_P(Values, TallyraAdsInitSavedCheck,
                         ::testing::Values(SavedCheckCase{"Absent", false, 0, false},
                                           SavedCheckCase{"On", true, 1, true},
                                           SavedCheckCase{"Off", true, 0, false},
                                           SavedCheckCase{"OtherNumber", true, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
