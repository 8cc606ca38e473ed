/*
 * Checks simple banners and medium rectangles on both networks against the state kept in
 * sdk->banners, the calls the vendors recorded and the log. Tests ask through sdk->ShowBanner,
 * where the configuration picks the network, or straight through admobBanners and maxBanners. A
 * load fills after 1 s of simulated time, so a step of 1.1 s covers it. A hide sent while a load
 * is under way still holds when the load ends, until the next show.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/admob/BannerView.h"
#include "sdk/ads/AdManagersFixture.h"

namespace {

using Placeholders = Tallyra::Placeholders;
using vendors::admob::AdPosition;
using vendors::admob::AdSize;

class BannersTest : public AdManagersFixture {
  protected:
    // The networks are numbered 1 for MAX and 2 for AdMob, and are set apart for the two formats
    // so that one test can run both networks side by side.
    void ConfigureBanners(int bannerNetwork, int mrecNetwork, bool adaptive = false) {
        Configure([=](nlohmann::ordered_json& d) {
            d["BannerAds"]["SimpleBanner"] = {{"Enabled", true},
                                              {"Network", bannerNetwork},
                                              {"Adaptive", adaptive},
                                              {"StartFromSession", 0}};
            d["BannerAds"]["MedRect"] = {
                {"Enabled", true}, {"Network", mrecNetwork}, {"StartFromSession", 0}};
        });
    }
    // The last AdMob banner view request's "collapsible" extra.
    std::string LastCollapsible() {
        // Walks from the newest call back, and the unit filter passes over loads of other AdMob
        // units. The whole detail text is returned, so callers search in it. "<no load>" differs
        // from an empty detail, which would mean a request without extras.
        for (auto it = admobAds().calls().rbegin(); it != admobAds().calls().rend(); ++it) {
            if (it->name == "BannerView.LoadAd" && it->unit == "admob-banner") return it->detail;
        }
        return "<no load>";
    }
};

struct CollapsibleCase {
    const char* name;
    AdPosition position;
    // The manager's own switch, while asked is the wish passed with the call. The extra needs
    // both, as the SwitchOff and NotAsked rows show.
    bool switchOn;
    bool asked;
    const char* extra;  // "" none
};

std::ostream& operator<<(std::ostream& os, const CollapsibleCase& c) {
    return os << c.name;
}

class Collapsible : public BannersTest, public ::testing::WithParamInterface<CollapsibleCase> {};

TEST_P(Collapsible, TheExtraFollowsTheEdgeTheBannerSitsOn) {
    const CollapsibleCase& c = GetParam();
    ConfigureBanners(2, 2);
    admobBanners->AreExpandableBanner = c.switchOn;
    admobBanners->ShowBanner(AdSize::Banner(), c.position, c.asked, false);
    const std::string detail = LastCollapsible();
    // Without this stop, "<no load>" would satisfy the rows that expect no extra, since it does
    // not contain "collapsible" either.
    ASSERT_NE(detail, "<no load>");
    // An empty string begins with its terminator, so this is false for the rows without an extra.
    // Those then search for the bare word, so that a collapsible extra of whatever value fails
    // them.
    if (*c.extra) {
        EXPECT_NE(detail.find(std::string("collapsible=") + c.extra), std::string::npos) << detail;
    } else {
        EXPECT_EQ(detail.find("collapsible"), std::string::npos) << detail;
    }
}

// Corners follow their edge: TopLeft gives "top" and BottomRight gives "bottom". Center touches
// neither edge and gets no extra even with switch and wish both on.
INSTANTIATE_TEST_SUITE_P(
    ByPosition, Collapsible,
    ::testing::Values(CollapsibleCase{"Top", AdPosition::Top, true, true, "top"},
                      CollapsibleCase{"TopLeft", AdPosition::TopLeft, true, true, "top"},
                      CollapsibleCase{"TopRight", AdPosition::TopRight, true, true, "top"},
                      CollapsibleCase{"Bottom", AdPosition::Bottom, true, true, "bottom"},
                      CollapsibleCase{"BottomLeft", AdPosition::BottomLeft, true, true, "bottom"},
                      CollapsibleCase{"BottomRight", AdPosition::BottomRight, true, true, "bottom"},
                      CollapsibleCase{"Center", AdPosition::Center, true, true, ""},
                      CollapsibleCase{"SwitchOff", AdPosition::Bottom, false, true, ""},
                      CollapsibleCase{"NotAsked", AdPosition::Top, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannersTest, TheConfigurationsSwitchReachesTheAdmobManager) {
    nlohmann::ordered_json doc = Document(0);
    doc["Configs"]["SimpleBanner"]["ExpandableBanner"] = true;
    UseAdsConfig(doc);
    EXPECT_FALSE(admobBanners->AreExpandableBanner);  // the remote read alone copies nothing
    // Copying is a step of its own and has to follow the reading of the configuration, or the
    // manager would keep its old value.
    PlaceholderReader::Instance()->CopySwitches();
    EXPECT_TRUE(admobBanners->AreExpandableBanner);
}

TEST_F(BannersTest, AnAdaptiveBannerIgnoresTheSizeAskedForAndRemembersItsOwn) {
    ConfigureBanners(2, 2, true);
    // The call carries a position for each network because the configuration picks the network,
    // not the caller. With network 2 it is the AdMob position that must be remembered, while the
    // IAB size gives way to the full-width adaptive one.
    sdk->ShowBanner(Placeholders::Menu, "Main_Menu_Banner", AdSize::IABBanner(), AdPosition::Bottom,
                    vendors::max::BannerPosition::BottomCenter, false);
    EXPECT_TRUE(Logged(T("Showing Adaptive Banner")));
    EXPECT_EQ(
        admobBanners->CurrentSimpleBannerSize,
        AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth));
    EXPECT_EQ(admobBanners->CurrentSimpleBannerPosition, AdPosition::Bottom);
    StepSeconds(1.1);
    EXPECT_TRUE(sdk->banners.bannerBeingShown);
}

TEST_F(BannersTest, ABannerThatLoadsAfterAHideIsHiddenAndTheNextShowShowsOne) {
    ConfigureBanners(2, 2);
    admobBanners->ShowBanner(AdSize::Banner(), AdPosition::Top, false, false);
    sdk->hideBanner();
    EXPECT_TRUE(sdk->banners.bannerHideCallSent);
    // The load requested before the hide ends within this step. Its success must not put the
    // banner on screen, because the hide came later than the request.
    StepSeconds(1.1);
    EXPECT_FALSE(sdk->banners.bannerBeingShown);
    // A new show has to lift the earlier hide, or this banner would load and stay hidden as well.
    admobBanners->ShowBanner(AdSize::Banner(), AdPosition::Top, false, false);
    StepSeconds(1.1);
    EXPECT_TRUE(sdk->banners.bannerBeingShown);
}

TEST_F(BannersTest, HidingWithoutAViewSaysNothingButSetsTheFlags) {
    // Forced to true without a banner, so that the last check sees the hide clear it rather than
    // finding it false from the start.
    sdk->banners.bannerBeingShown = true;
    admobBanners->hideBanner();
    EXPECT_FALSE(Logged(T("Hiding BannerAds")));
    EXPECT_TRUE(sdk->banners.bannerHideCallSent);
    EXPECT_FALSE(sdk->banners.bannerBeingShown);
}

TEST_F(BannersTest, MaxRemembersABannerAskedForBeforeInitialisationAndRefusesAMediumRectangle) {
    ConfigureBanners(1, 1);
    // With both flags down the SDK takes the networks as not started, so the show can merely be
    // noted for later.
    sdk->session.AdsSDKInitialized = false;
    sdk->session.SDKInitCallSent = false;
    sdk->ShowBanner(Placeholders::Menu, "Main_Menu_Banner", AdSize::Banner(), AdPosition::Top,
                    vendors::max::BannerPosition::TopRight, false);
    EXPECT_TRUE(sdk->banners.bannerCalledBeforeInit);
    EXPECT_EQ(MaxCalls("CreateBanner", "max-banner"), 0);
    maxBanners->showBigBanner(vendors::max::AdViewPosition::BottomLeft);
    EXPECT_EQ(MaxCalls("CreateMRec", "max-mrec"), 0);
    Initialise();
    EXPECT_EQ(MaxCalls("CreateBanner", "max-banner"), 1);
    // The position given before the start has to survive until the replay: TopRight was passed
    // then, and nothing passes it again.
    EXPECT_EQ(maxBanners->CurrentSimpleBannerPosition, vendors::max::BannerPosition::TopRight);
    StepSeconds(1.1);
    EXPECT_TRUE(sdk->banners.bannerBeingShown);
}

TEST_F(BannersTest, AMaxBannerGetsABlackBackgroundOrTheAdaptiveExtra) {
    ConfigureBanners(1, 1);
    maxBanners->ShowBanner(vendors::max::BannerPosition::TopCenter, false);
    const auto* plain = max().banner("max-banner");
    ASSERT_NE(plain, nullptr);
    // Stops the test here if no colour was set, since reading an empty optional on the next line
    // would be undefined.
    ASSERT_TRUE(plain->backgroundColor.has_value());
    EXPECT_EQ(*plain->backgroundColor, (vendors::max::Color{0, 0, 0, 1}));
    EXPECT_EQ(plain->extraParameters.count("adaptive_banner"), 0u);
    maxBanners->hideBanner();
    maxBanners->ShowBanner(vendors::max::BannerPosition::BottomCenter, true);
    // Looked up afresh because the banner was hidden and shown again in between, so the earlier
    // pointer is not relied on.
    const auto* adaptive = max().banner("max-banner");
    ASSERT_NE(adaptive, nullptr);
    EXPECT_EQ(adaptive->extraParameters.at("adaptive_banner"), "true");
}

TEST_F(BannersTest, AMaxBannerHideThatThrowsIsLogged) {
    // Makes the vendor's destroy call throw. The manager has to catch it, for an exception leaving
    // hideBanner would fail the test. The "Hiding BannerAds" line appears even though no banner
    // was shown, unlike AdMob's manager, which stays silent without a view.
    max().destroyBannerFailure = "no such banner";
    maxBanners->hideBanner();
    EXPECT_TRUE(Logged(T("Hiding BannerAds")));
    EXPECT_TRUE(Logged(T("Exception while Hiding Max Banner: no such banner")));
}

TEST_F(BannersTest, ClicksPauseOpenAdsAndReportOnce) {
    MakeFirebaseReady();
    ConfigureBanners(1, 2);
    FirebaseManager::Instance()->logBannerAdData = true;
    sdk->ShowBanner(Placeholders::Menu, "Main_Menu_Banner", AdSize::Banner(), AdPosition::Top,
                    vendors::max::BannerPosition::TopCenter, false);
    StepSeconds(1.1);
    vendors::max::AdInfo info;
    info.AdUnitIdentifier = "max-banner";
    // Raises the vendor's click event by hand, with the unit of the banner on screen. Open ads are
    // paused because a click commonly takes the player out of the app, and coming back would
    // otherwise look like a resume.
    max().Banner.OnAdClickedEvent.Invoke("max-banner", info);
    EXPECT_TRUE(sdk->banners.isBannerClicked);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    EXPECT_EQ(EventCount("AdClick"), 1);
}

TEST_F(BannersTest, AMaxBannerPaymentBeforeFirebaseIsReadyReachesOnlyAppsFlyer) {
    ConfigureBanners(1, 1);
    // Marks the end of the record so far, which keeps reports from start-up and configuration out
    // of the counts below.
    const std::size_t from = recorded().size();
    maxBanners->ShowBanner(vendors::max::BannerPosition::TopCenter, false);
    StepSeconds(1.1);
    const auto events = RecordedSince(from);
    EXPECT_EQ(std::count(events.begin(), events.end(), "appsflyer:ad_revenue"), 1);
    // Its request went out as every request does; the payment itself reached
    // neither Firebase nor ByteBrew.
    EXPECT_EQ(std::count(events.begin(), events.end(), "bytebrew:AdPaid"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "firebase:AdPaid"), 0);
}

TEST_F(BannersTest, BannerPaymentsAreReportedInEachNetworksOrder) {
    MakeFirebaseReady();
    // AdMob serves the simple banner and MAX the medium rectangle, so the two orders can be
    // compared within one test.
    ConfigureBanners(2, 1);
    FirebaseManager::Instance()->logBannerAdData = true;
    // Keeps three report names, by exact match and in the order sent. Other entries, such as
    // ByteBrew's, are dropped and cannot upset the comparison.
    auto order = [&](std::size_t from) {
        std::vector<std::string> out;
        for (const std::string& e : RecordedSince(from))
            if (e == "firebase:ad_impression" || e == "firebase:AdPaid" ||
                e == "appsflyer:ad_revenue")
                out.push_back(e);
        return out;
    };
    std::size_t from = recorded().size();
    admobBanners->ShowBanner(AdSize::Banner(), AdPosition::Top, false, false);
    StepSeconds(1.1);
    // AdMob: AppsFlyer first, then Firebase; no impression event.
    EXPECT_EQ(order(from), (std::vector<std::string>{"appsflyer:ad_revenue", "firebase:AdPaid"}));
    EXPECT_TRUE(log.ContainsSubstring("Tallyra: onBannerAdPaid 0.01 USD"));
    EXPECT_TRUE(Logged(T("BannerHandleAdLoaded event received Network: QZ")));

    // Moved forward so that the AdMob banner's two reports do not show up again in the list for
    // MAX.
    from = recorded().size();
    maxBanners->showBigBanner(vendors::max::AdViewPosition::BottomCenter);
    StepSeconds(1.1);
    // MAX, with Firebase ready: the impression event and Firebase, then AppsFlyer.
    EXPECT_EQ(order(from), (std::vector<std::string>{"firebase:ad_impression", "firebase:AdPaid",
                                                     "appsflyer:ad_revenue"}));
}

}  // namespace
