/*
 * Runs banner views against a simulated ad market and compares the events they raise, in order,
 * with an expected list. Watch turns events into short strings in the fixture's timeline, and the
 * tests move simulated time with StepSeconds and StepFrames, so callbacks arrive at known points.
 * The market's counters and the recorded network calls show what a view asked for, apart from what
 * it raised.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/admob/AdMobNetwork.h"
#include "platform/vendors/admob/BannerView.h"
#include "platform/vendors/market/AdsFixture.h"

namespace {

using vendors::admob::AdPosition;
using vendors::admob::AdRequest;
using vendors::admob::AdSize;
using vendors::admob::BannerView;
using vendors::market::Format;
using vendors::market::Network;

class BannerViewTest : public AdsTest {
  protected:
    // The handlers capture the fixture, so it has to outlive the view. Subscribe before stepping
    // time, or an early event leaves no entry.
    void Watch(BannerView& view) {
        view.OnBannerAdLoaded.Subscribe([this] { Note("loaded"); });
        view.OnBannerAdLoadFailed.Subscribe([this](const vendors::admob::LoadAdError& e) {
            Note("load failed " + e.GetMessage());
        });
        // The value is in millionths of the currency unit, so 10000 stands for 0.01.
        view.OnAdPaid.Subscribe(
            [this](const vendors::admob::AdValue& v) { Note("paid " + std::to_string(v.Value)); });
        view.OnAdClicked.Subscribe([this] { Note("clicked"); });
        view.OnAdFullScreenContentOpened.Subscribe([this] { Note("opened"); });
        view.OnAdFullScreenContentClosed.Subscribe([this] { Note("closed"); });
    }
};

TEST_F(BannerViewTest, LoadShowsThePaidAdAndRecordsTheRequestExtras) {
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    Watch(view);
    AdRequest request;
    request.AddExtra("collapsible", "bottom");
    view.LoadAd(request);
    StepSeconds(1.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded", "paid 10000"}));
    EXPECT_TRUE(view.IsLoaded());
    EXPECT_TRUE(view.IsVisible());
    // Creating the view is recorded as a call of its own, so one load leaves two entries: the size
    // and position first, then the request's extras as key=value.
    const auto& calls = eng->Service<vendors::admob::AdMobNetwork>().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "BannerView");
    EXPECT_EQ(calls[0].detail, "320x50 Bottom");
    EXPECT_EQ(calls[1].name, "BannerView.LoadAd");
    EXPECT_EQ(calls[1].detail, "collapsible=bottom");
    EXPECT_EQ(market().counters(Network::AdMob, Format::Banner).impressions, 1);
}

TEST_F(BannerViewTest, MediumRectanglesAreTheirOwnFormat) {
    BannerView view("mrec-unit", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    view.LoadAd({});
    StepSeconds(1.1);
    EXPECT_EQ(market().counters(Network::AdMob, Format::MediumRectangle).fills, 1);
    // Zero banner requests show that the size passed in, not the view class, decides which format
    // is counted.
    EXPECT_EQ(market().counters(Network::AdMob, Format::Banner).requests, 0);
}

TEST_F(BannerViewTest, AHiddenViewIsNotPaidUntilShown) {
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Top);
    Watch(view);
    view.LoadAd({});
    // Hidden while the load is still pending, so the ad arrives at a view that is not on screen:
    // it is loaded but earns nothing yet.
    view.Hide();
    StepSeconds(1.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded"}));
    view.Show();
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded"})) << "nothing is raised inside Show";
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded", "paid 10000"}));
    view.Hide();
    view.Show();
    StepFrames(1);
    EXPECT_EQ(timeline.size(), 2u) << "the same ad is not paid twice";
}

TEST_F(BannerViewTest, NothingIsRaisedAfterDestroyOrOnceTheViewIsGone) {
    {
        BannerView view("banner-unit", AdSize::Banner(), AdPosition::Top);
        Watch(view);
        view.LoadAd({});
        view.Destroy();
        EXPECT_TRUE(view.IsDestroyed());
    }
    {
        auto view = std::make_unique<BannerView>("banner-unit", AdSize::Banner(), AdPosition::Top);
        Watch(*view);
        view->LoadAd({});
        view.reset();
    }
    // Two seconds go past the load time of both views, so a reply still bound to a destroyed view
    // would show up in the timeline.
    StepSeconds(2);
    EXPECT_TRUE(timeline.empty());
}

TEST_F(BannerViewTest, NoFillRaisesLoadFailed) {
    market().SetNoFill(Network::AdMob, Format::Banner, true);
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Top);
    Watch(view);
    view.LoadAd({});
    StepSeconds(1.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"load failed No fill."}));
    EXPECT_FALSE(view.IsLoaded());
}

TEST_F(BannerViewTest, AClickOpensThePageAwayFromTheAppAndClosesItOnReturn) {
    // A range with equal ends fixes the time away at exactly 10 seconds.
    Profile(Network::AdMob, Format::Banner).onScreenSeconds = {10, 10};
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Top);
    Watch(view);
    view.LoadAd({});
    StepSeconds(1.1);
    timeline.clear();
    market().ScriptClick(Network::AdMob, Format::Banner);
    // No time is stepped after the click, so these events are raised inside ScriptClick. The focus
    // entry comes from the fixture, not from Watch.
    EXPECT_EQ(timeline, (std::vector<std::string>{"clicked", "opened", "focus lost"}));
    StepSeconds(10.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"clicked", "opened", "focus lost", "closed",
                                                  "focus gained"}));
}

TEST_F(BannerViewTest, AdaptiveSizeTakesTheScreenWidth) {
    eng->device().screenWidth = 1080;
    const AdSize size =
        AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    // The width is in density-independent units: 1080 pixels give 411. The height follows the
    // width, 62 here against 50 for a width of 320.
    EXPECT_EQ(size.Width(), 411);
    EXPECT_EQ(size.Height(), 62);
    EXPECT_EQ(AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(320).Height(), 50);
}

}  // namespace
