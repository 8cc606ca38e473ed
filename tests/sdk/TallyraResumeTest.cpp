#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"
#include "platform/vendors/admob/AdMobNetwork.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/TallyraSplashFixture.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/AdmobRVInter.h"
#include "sdk/ads/InterestitialsManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/ads/RVManager.h"
#include "sdk/config/AdsConfigDocuments.h"
#include "sdk/config/PlaceholderReader.h"

namespace {

using Placeholders = Tallyra::Placeholders;

// Whole start-ups with every format manager on the SDK object and the app's
// own ads configuration: app-open ads on AdMob at launch and on resume from
// the first session, preloaded; the ad break's interstitials on MAX with
// double ads. The market is the built-in one: every ad in 1 s, 5 s on screen.
class TallyraResumeTest : public TallyraSplashFixture {
  protected:
    // The AdMob banner views made and not yet destroyed, as the network saw them.
    int LiveAdmobBanners() {
        int live = 0;
        for (const auto& call : eng->Service<vendors::admob::AdMobNetwork>().calls()) {
            if (call.unit != "admob-banner") continue;
            if (call.name == "BannerView") ++live;
            if (call.name == "BannerView.Destroy") --live;
        }
        return live;
    }
    void AddToSplash(engine::Engine& e, engine::GameObject& root) override {
        Tallyra* sdk = root.GetComponent<Tallyra>();
        sdk->keys.AdmobOpenAdID = "admob-appopen";
        sdk->keys.AdmobBannerID = "admob-banner";
        sdk->keys.AdmobInterID = "admob-inter";
        sdk->keys.AdmobRVideoID = "admob-rewarded";
        sdk->keys.AdmobRVInterID = "admob-rvinter";
        sdk->keys.ApplovinBigBannerUnitID = "max-mrec";
        sdk->keys.ApplovinBannerUnitID = "max-banner";
        sdk->keys.ApplovoinInterestitialUnitID = "max-inter-1";
        sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob = "max-inter-2";
        sdk->keys.ApplovoinRewardedVideoUnitID = "max-rewarded";
        e.CreateObject("InterestitialsManager", &root)->AddComponent<InterestitialsManager>();
        e.CreateObject("RVManager", &root)->AddComponent<RVManager>();
        e.CreateObject("AdmobBanners", &root)->AddComponent<AdmobBanners>();
        e.CreateObject("MaxBanners", &root)->AddComponent<MaxBanners>();
        engine::GameObject* rvInter = e.CreateObject("RVInter", &root);
        rvInter->AddComponent<AdmobRVInter>();
        rvInter->SetActive(false);
        sdk->scene.RVInterObj = rvInter;
        engine::GameObject* bg = e.CreateObject("OpenAdBG", &root);
        bg->SetActive(false);
        sdk->scene.OpenAdBG = bg;
    }

    // Through the launch ad to the menu, which starts the ad side.
    Tallyra* AtTheMenu() {
        Tallyra* sdk = Launch();
        EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 30));
        EXPECT_EQ(AppOpenShows(), 1);
        sdk->initTallyra(vendors::admob::AdPosition::TopRight,
                         vendors::max::BannerPosition::TopRight, false);
        StepSeconds(2);
        return sdk;
    }

    // Two seconds away, then three frames for the work that follows the return. The app is in
    // front again before the caller checks anything.
    void LeaveAndReturn() {
        eng->SetFocus(false);
        StepSeconds(2);
        eng->SetFocus(true);
        StepFrames(3);
    }

    // A running total since the start of the test, launch ad included, so compare it with 1 and 2
    // rather than 0 and 1.
    int AppOpenShows() {
        return eng->Service<vendors::admob::AdMobNetwork>().CallCount("AppOpenAd.Show");
    }

    // Builds the full log line of the open ads manager, prefix included, for use with Logged() and
    // LoggedCount().
    static std::string M(const std::string& line) { return "Tallyra: OpenAdsManager: " + line; }
};

TEST_F(TallyraResumeTest, AReturnInsideThePauseShowsNothingAndOneAfterItShowsTheResumeAd) {
    Tallyra* sdk = AtTheMenu();
    StepSeconds(31);
    ASSERT_TRUE(sdk->ShowInterestitial(Placeholders::AdBreak, "Ad_Break_Inter", {}));
    // Unit 1, then the double ad on unit 2: the app is away while each plays.
    ASSERT_TRUE(StepUntil(
        [&] {
            return eng->app().focused() && !sdk->fullScreen.AdShowingAtTheMoment &&
                   Logged(T("Showing D Ad or Showing MID 3"));
        },
        15));
    StepSeconds(6);
    ASSERT_TRUE(sdk->isOpenAdsPaused());
    log.Clear();
    LeaveAndReturn();
    EXPECT_TRUE(Logged(T("Cannot Show Open Ads because they are Temporarily Disabled.")));
    EXPECT_EQ(AppOpenShows(), 1);
    // The pause ends 15 s after that return; and 30 s after the last ad the
    // next return shows the preloaded app-open ad at once.
    StepSeconds(31);
    ASSERT_FALSE(sdk->isOpenAdsPaused());
    log.Clear();
    LeaveAndReturn();
    EXPECT_TRUE(Logged(M("Showing OpenAd on State Changed with Preload Value True")));
    EXPECT_EQ(AppOpenShows(), 2);
    EXPECT_EQ(sdk->fullScreen.Placeholder_OpenAd, Placeholders::Revive);
}

TEST_F(TallyraResumeTest, AReturnExactlyThirtySecondsAfterTheLastAdShowsNothing) {
    Tallyra* sdk = AtTheMenu();
    StepSeconds(20);
    eng->SetFocus(false);
    sdk->fullScreen.lastAdShownTime = eng->clock().UtcNow() - std::chrono::seconds(30);
    eng->SetFocus(true);
    EXPECT_TRUE(log.ContainsSubstring("Cannot Show Open Ads on State Changed.True : False : True"));
    StepFrames(3);
    EXPECT_EQ(AppOpenShows(), 1);
}

TEST_F(TallyraResumeTest, BannersAreHiddenForTheAdAndComeBackWithTheirSizesAndPositions) {
    Tallyra* sdk = AtTheMenu();
    // Banners on both networks from the first session.
    nlohmann::ordered_json doc = UniformAdsConfig(0);
    doc["OpenAds"]["OpenAd"] = {{"Enabled", true},
                                {"Network", 2},
                                {"ShowOnResume", true},
                                {"PreLoadOpenAd", true},
                                {"ResumeOpenAdSessionNumber", 1}};
    doc["BannerAds"]["SimpleBanner"] = {{"Enabled", true}, {"Network", 2}, {"StartFromSession", 0}};
    doc["BannerAds"]["MedRect"] = {{"Enabled", true}, {"Network", 1}, {"StartFromSession", 0}};
    ASSERT_TRUE(PlaceholderReader::Instance()->setRemoteJson(doc.dump()));
    sdk->ShowBanner(Placeholders::Menu, "Main_Menu_Banner", vendors::admob::AdSize::Leaderboard(),
                    vendors::admob::AdPosition::BottomRight,
                    vendors::max::BannerPosition::BottomRight, false);
    sdk->showBigBanner(Placeholders::Menu, "Menu_MRec", vendors::admob::AdPosition::TopLeft,
                       vendors::max::AdViewPosition::CenterLeft);
    StepSeconds(31);
    ASSERT_TRUE(sdk->banners.bannerBeingShown);
    ASSERT_TRUE(sdk->banners.BigbannerBeingShown);
    eng->SetFocus(false);
    StepSeconds(1);
    eng->SetFocus(true);
    StepFrames(3);
    ASSERT_EQ(AppOpenShows(), 2);
    EXPECT_FALSE(sdk->banners.bannerBeingShown);
    EXPECT_FALSE(sdk->banners.BigbannerBeingShown);
    EXPECT_EQ(LiveAdmobBanners(), 0);
    StepSeconds(6);
    AdmobBanners* admob = AdmobBanners::Instance();
    EXPECT_EQ(LiveAdmobBanners(), 1);
    EXPECT_EQ(admob->CurrentSimpleBannerSize, vendors::admob::AdSize::Leaderboard());
    EXPECT_EQ(admob->CurrentSimpleBannerPosition, vendors::admob::AdPosition::BottomRight);
    const auto* mrec = eng->Service<vendors::max::MaxSdk>().mrec("max-mrec");
    ASSERT_NE(mrec, nullptr);
    EXPECT_EQ(mrec->position, "CenterLeft");
    StepSeconds(1.1);
    EXPECT_TRUE(sdk->banners.bannerBeingShown);
    EXPECT_TRUE(sdk->banners.BigbannerBeingShown);
}

// On MAX without preloading the check after a return is delayed, and a second return within that
// delay must not add another one.
TEST_F(TallyraResumeTest, TwoReturnsWithinASecondOnMaxMakeOneDelayedCheck) {
    Tallyra* sdk = AtTheMenu();
    nlohmann::ordered_json doc = UniformAdsConfig(0);
    doc["OpenAds"]["OpenAd"] = {{"Enabled", true},
                                {"Network", 1},
                                {"ShowOnResume", true},
                                {"PreLoadOpenAd", false},
                                {"ResumeOpenAdSessionNumber", 1}};
    ASSERT_TRUE(PlaceholderReader::Instance()->setRemoteJson(doc.dump()));
    OpenAdsManager::Instance()->preLoadOpenAd = false;
    StepSeconds(31);
    log.Clear();
    eng->SetFocus(false);
    eng->SetFocus(true);
    // Places the second return 0.5 s after the first, while its check is still waiting. The 2 s
    // afterwards are enough for a second check to show up if there were one.
    StepSeconds(0.5);
    eng->SetFocus(false);
    eng->SetFocus(true);
    StepSeconds(2);
    // Counted by substring because a value follows this text in the log line.
    int checks = 0;
    for (const std::string& line : log.Texts())
        if (line.find("Pause OpenAds Value is:") != std::string::npos) ++checks;
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(LoggedCount(M("Showing OpenAd on State Changed with Preload Value False")), 1);
    (void)sdk;
}

TEST_F(TallyraResumeTest, ANativeAdClickKeepsResumeAdsAwayForFifteenSeconds) {
    Tallyra* sdk = AtTheMenu();
    // Puts the launch ad beyond the 30 s gap, so that only the pause can keep the resume ad away.
    // The return comes 2 s into its 15 s.
    StepSeconds(31);
    // What the native-ad handler does on a click.
    sdk->pauseOpenAdsTemporarily();
    sdk->enableOpenAdsWhichWereTemporarilyPaused();
    LeaveAndReturn();
    EXPECT_EQ(AppOpenShows(), 1);
}

TEST_F(TallyraResumeTest, RealPaymentsReachTheLifetimeThresholds) {
    // Set before the launch so that it is in place before any interstitial loads. Two payments of
    // 0.02 make the 0.04 expected below.
    eng->Service<vendors::market::AdMarket>()
        .Profile(vendors::market::Network::Max, vendors::market::Format::Interstitial)
        .revenue = {0.02, 0.02};
    Tallyra* sdk = AtTheMenu();
    StepSeconds(31);
    auto& analytics = eng->Service<vendors::firebase::Analytics>();
    // Drops the events of the launch, so the threshold counts below come from the ad break alone.
    analytics.ClearEvents();
    // The launch ad's payment was made on the splash: buffered for AppsFlyer and
    // ByteBrew, never part of the lifetime total.
    const double before = sdk->lifetimeRevenue();
    ASSERT_EQ(before, 0);
    // The ad break's interstitial and its double ad: 0.04 USD in all.
    ASSERT_TRUE(sdk->ShowInterestitial(Placeholders::AdBreak, "Ad_Break_Inter", {}));
    // Long enough for both ads, at 5 s on screen each.
    StepSeconds(15);
    EXPECT_NEAR(sdk->lifetimeRevenue() - before, 0.04, 1e-6);
    // The total is also saved in the preferences as a float, hence the tolerance instead of an
    // exact comparison.
    EXPECT_NEAR(engine::Prefs::GetFloat("userLevelLTV", 0), sdk->lifetimeRevenue(), 1e-6);
    // Every one of the five thresholds is passed once, each by a real payment.
    for (const char* name :
         {"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent", "AdLTV_OneDay_Top30Percent",
          "AdLTV_OneDay_Top20Percent", "AdLTV_OneDay_Top10Percent"}) {
        // The name is added to the message because all five thresholds share this line.
        EXPECT_EQ(analytics.EventsNamed(name).size(), 1u) << name;
    }
}

}  // namespace
