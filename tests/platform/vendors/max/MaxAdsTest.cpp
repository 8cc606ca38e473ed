/*
 * Exercises the MAX interface on top of the ad market: the app's calls go in through MaxSdk, the
 * market decides what happens, and the answers come back as events on later frames. Watch writes
 * those events into the timeline the focus probe also uses, so a single comparison covers both
 * what happened and in which order. Apart from the tests of calls made too early, each test
 * initialises the SDK before it loads or shows anything. Time is stepped just past the built-in 1
 * s load and 5 s on screen to reach the next state.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Text.h"
#include "platform/vendors/market/AdsFixture.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using vendors::market::Format;
using vendors::market::Network;
using vendors::max::AdFormatEvents;
using vendors::max::AdInfo;
using vendors::max::ErrorInfo;

class MaxAdsTest : public AdsTest {
  protected:
    vendors::max::MaxSdk& max() { return eng->Service<vendors::max::MaxSdk>(); }

    // Initialisation is given one frame to finish before the check. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void Initialise() {
        max().InitializeSdk();
        StepFrames(1);
        ASSERT_TRUE(max().IsInitialized());
    }

    // Subscribes to one format's events and turns each into a short line, such as "loaded inter-1
    // INTER AppLovin" or "paid 0.02 exact". Call it before the load or show under test, since
    // earlier events are not written down. The handlers stay subscribed for the rest of the test.
    void Watch(AdFormatEvents& events) {
        events.OnAdLoadedEvent.Subscribe([this](const std::string& unit, const AdInfo& info) {
            Note("loaded " + unit + " " + info.AdFormat + " " + info.NetworkName);
        });
        events.OnAdLoadFailedEvent.Subscribe([this](const std::string& unit, const ErrorInfo& e) {
            Note("load failed " + unit + " " + std::to_string(e.Code));
        });
        events.OnAdDisplayedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
            Note("displayed " + info.Placement);
        });
        events.OnAdDisplayFailedEvent.Subscribe(
            [this](const std::string&, const ErrorInfo& e, const AdInfo&) {
                Note("display failed " + e.Message);
            });
        events.OnAdRevenuePaidEvent.Subscribe([this](const std::string&, const AdInfo& info) {
            Note("paid " + engine::ToText(info.Revenue) + " " + info.RevenuePrecisionText());
        });
        events.OnAdClickedEvent.Subscribe(
            [this](const std::string&, const AdInfo&) { Note("clicked"); });
        events.OnAdReceivedRewardEvent.Subscribe(
            [this](const std::string&, const vendors::max::Reward& r, const AdInfo&) {
                Note("reward " + r.Label);
            });
        events.OnAdHiddenEvent.Subscribe(
            [this](const std::string&, const AdInfo&) { Note("hidden"); });
    }
};

// Initialise is left out on purpose. The load still gets an answer, a failure with the SDK's own
// code, so an app waiting for one is not left hanging.
TEST_F(MaxAdsTest, LoadBeforeInitialisationFails) {
    Watch(max().Interstitial);
    max().LoadInterstitial("inter-1");
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"load failed inter-1 " +
                                                  std::to_string(ErrorInfo::SdkNotInitialized)}));
}

TEST_F(MaxAdsTest, InterstitialLoadsShowsWithItsPlacementAndCloses) {
    Initialise();
    Profile(Network::Max, Format::Interstitial).revenue = {0.02, 0.02};
    Watch(max().Interstitial);
    max().LoadInterstitial("inter-1");
    // The fill takes 1 s, so the unit can't be ready straight after the call.
    EXPECT_FALSE(max().IsInterstitialReady("inter-1"));
    StepSeconds(1.1);
    EXPECT_TRUE(max().IsInterstitialReady("inter-1"));
    max().ShowInterstitial("inter-1", "GamePlay");
    // Readiness ends inside the Show call itself, before any frame has passed, so a second show in
    // the same frame would find no ad.
    EXPECT_FALSE(max().IsInterstitialReady("inter-1")) << "a shown ad is used up";
    StepSeconds(5.1);
    // The app loses focus before it hears that the ad is displayed, and hears that the ad is
    // hidden before the focus returns. Code that pauses and resumes on focus depends on this
    // order.
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded inter-1 INTER AppLovin", "focus lost",
                                                  "displayed GamePlay", "paid 0.02 exact", "hidden",
                                                  "focus gained"}));
    EXPECT_EQ(max().CallCount("LoadInterstitial"), 1);
    EXPECT_EQ(max().CallCount("ShowInterstitial"), 1);
}

TEST_F(MaxAdsTest, ShowWithoutAReadyAdFailsToDisplay) {
    Initialise();
    Watch(max().Rewarded);
    // Nothing was loaded, so the show is answered by an event on the next frame. There are no
    // focus entries because the screen was not taken.
    max().ShowRewardedAd("rv");
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"display failed Ad not ready"}));
}

TEST_F(MaxAdsTest, RewardedWatchedGrantsTheRewardBeforeHidden) {
    Initialise();
    Watch(max().Rewarded);
    max().LoadRewardedAd("rv");
    StepSeconds(1.1);
    max().ShowRewardedAd("rv");
    StepSeconds(5.1);
    // Guards the step back of three entries from the end. Only the tail is compared, so the load,
    // display and payment lines before it are left open.
    ASSERT_GE(timeline.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(timeline.end() - 3, timeline.end()),
              (std::vector<std::string>{"reward coins", "hidden", "focus gained"}));
}

TEST_F(MaxAdsTest, ALoadInFlightIsNotAskedForTwiceAndAHeldAdIsToldAgain) {
    Initialise();
    Watch(max().Interstitial);
    max().LoadInterstitial("inter-1");
    // Joins the load already running: a single request reaches the market and the unit is
    // announced once.
    max().LoadInterstitial("inter-1");
    StepSeconds(1.1);
    EXPECT_EQ(market().counters(Network::Max, Format::Interstitial).requests, 1);
    // The ad is held by now, so the call is answered from it on the next frame, with a second
    // loaded event but no new request.
    max().LoadInterstitial("inter-1");
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded inter-1 INTER AppLovin",
                                                  "loaded inter-1 INTER AppLovin"}));
    EXPECT_EQ(market().counters(Network::Max, Format::Interstitial).requests, 1);
}

TEST_F(MaxAdsTest, AnExpiredAdIsReloadedByMaxItself) {
    Initialise();
    Profile(Network::Max, Format::Interstitial).expirySeconds = 30;
    Watch(max().Interstitial);
    max().LoadInterstitial("inter-1");
    StepSeconds(1.1);
    // The held time counts from the fill.
    StepSeconds(29.8);
    // The fill came at 1 s and the clock is at 30.9 s, so the ad has been held for 29.9 s of its
    // 30. The next 0.2 s takes it past the limit.
    EXPECT_TRUE(max().IsInterstitialReady("inter-1"));
    StepSeconds(0.2);
    EXPECT_FALSE(max().IsInterstitialReady("inter-1"));
    // The replacement was requested when the old ad expired and needs its own 1 s load. Its
    // arrival is the second of the two loaded events counted below.
    StepSeconds(1.1);
    EXPECT_TRUE(max().IsInterstitialReady("inter-1"));
    EXPECT_EQ(timeline.size(), 2u);
    const auto& c = market().counters(Network::Max, Format::Interstitial);
    EXPECT_EQ(c.expired, 1);
    EXPECT_EQ(c.requests, 2);
    EXPECT_EQ(max().CallCount("LoadInterstitial"), 1) << "the reload is MAX's own";
}

TEST_F(MaxAdsTest, BannerCreatedLoadsAndPaysOnceShown) {
    Initialise();
    Watch(max().Banner);
    max().CreateBanner("banner-1", vendors::max::BannerPosition::TopCenter);
    // Parameters and colour are set while the first ad is still loading; the banner's state keeps
    // them, and they are read back below.
    max().SetBannerExtraParameter("banner-1", "adaptive_banner", "true");
    max().SetBannerBackgroundColor("banner-1", {0, 0, 0, 1});
    StepSeconds(1.1);
    // The banner loads while it isn't shown, but nothing is paid until it is.
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded banner-1 BANNER AppLovin"}));
    max().ShowBanner("banner-1");
    EXPECT_EQ(timeline.size(), 1u) << "nothing is raised inside ShowBanner";
    StepFrames(1);
    EXPECT_EQ(timeline.back(), "paid 0.01 exact");
    // The pointer looks into the SDK's own state, and banner() gives null for a unit that doesn't
    // exist. It isn't used again once the banner is destroyed; the later checks ask banner()
    // afresh.
    const vendors::max::AdViewState* b = max().banner("banner-1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, "TopCenter");
    EXPECT_EQ(b->extraParameters.at("adaptive_banner"), "true");
    EXPECT_EQ(b->backgroundColor, (vendors::max::Color{0, 0, 0, 1}));
    EXPECT_TRUE(b->shown);
    // Hiding and showing again brings back the same ad, so the impression count stays at 1.
    max().HideBanner("banner-1");
    max().ShowBanner("banner-1");
    StepFrames(1);
    EXPECT_EQ(max().banner("banner-1")->impressions, 1) << "the same ad is not paid twice";
    max().DestroyBanner("banner-1");
    EXPECT_EQ(max().banner("banner-1"), nullptr);
}

TEST_F(MaxAdsTest, ScriptedBannerDestroyFailureThrows) {
    Initialise();
    // Setting this text makes DestroyBanner throw, even though no banner was created here. The
    // call is counted all the same, so the history also holds calls that failed.
    max().destroyBannerFailure = "no banner view";
    EXPECT_THROW(max().DestroyBanner("banner-1"), std::runtime_error);
    EXPECT_EQ(max().CallCount("DestroyBanner"), 1);
}

TEST_F(MaxAdsTest, AClickedBannerTakesThePlayerAwayAndBack) {
    Initialise();
    // For an ad view, this range sets how long a click keeps the player away, here exactly 8 s.
    Profile(Network::Max, Format::MediumRectangle).onScreenSeconds = {8, 8};
    Watch(max().MRec);
    max().CreateMRec("mrec-1", vendors::max::AdViewPosition::BottomLeft);
    max().ShowMRec("mrec-1");
    StepSeconds(1.1);
    // The ad is on screen, so the click acts at once: both lines are in the timeline before
    // another frame is stepped, the click ahead of the lost focus.
    market().ScriptClick(Network::Max, Format::MediumRectangle);
    EXPECT_EQ(timeline.back(), "focus lost");
    EXPECT_EQ(timeline[timeline.size() - 2], "clicked");
    StepSeconds(8.1);
    EXPECT_EQ(timeline.back(), "focus gained");
    EXPECT_EQ(market().counters(Network::Max, Format::MediumRectangle).clicks, 1);
}

TEST_F(MaxAdsTest, ShownBannersRefreshAndPayEachNewAd) {
    Initialise();
    Profile(Network::Max, Format::Banner).refreshSeconds = 30;
    max().CreateBanner("banner-1", vendors::max::BannerPosition::BottomCenter);
    max().ShowBanner("banner-1");
    // Each cycle is 30 s of waiting plus 1 s of loading. New ads arrive at about 1, 32, 63 and 94
    // s, and the clock stops at 94.1 s, just after the fourth.
    StepSeconds(1.1 + 3 * 31);
    EXPECT_EQ(max().banner("banner-1")->impressions, 4);
    max().HideBanner("banner-1");
    // Long enough for several more refreshes if hiding did not stop them.
    StepSeconds(120);
    EXPECT_EQ(max().banner("banner-1")->impressions, 4) << "a hidden banner does not refresh";
}

// What a scripted network does reaches each handler exactly that often.
TEST_F(MaxAdsTest, ScriptedAnswersReachEachHandlerAsOftenAsScripted) {
    Initialise();
    struct Case {
        vendors::Reply reply;
        int loaded;
        int failed;
    };
    const Case cases[] = {{vendors::Reply::Twice(), 2, 0},
                          {vendors::Reply::Never(), 0, 0},
                          {vendors::Reply::Failing("down"), 0, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A fresh unit for each case. The ad held after the first case would otherwise answer the
        // next load itself, and the script would not be used.
        const std::string unit = "inter-" + std::to_string(n++);
        int loaded = 0;
        int failed = 0;
        // These handlers refer to counters that live for one pass of the loop, so both are
        // unsubscribed before the pass ends. Left in place, the next case would call them with
        // dead references.
        auto a = max().Interstitial.OnAdLoadedEvent.Subscribe(
            [&](const std::string&, const AdInfo&) { ++loaded; });
        auto b = max().Interstitial.OnAdLoadFailedEvent.Subscribe(
            [&](const std::string&, const ErrorInfo& e) {
                ++failed;
                EXPECT_EQ(e.Message, "down");
            });
        market().ScriptLoad(Network::Max, Format::Interstitial, c.reply);
        max().LoadInterstitial(unit);
        // Leaves time for a second or an unexpected answer to show up before the counts are
        // compared.
        StepSeconds(30);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(failed, c.failed);
        max().Interstitial.OnAdLoadedEvent.Unsubscribe(a);
        max().Interstitial.OnAdLoadFailedEvent.Unsubscribe(b);
    }
    // The count covers all of the format's events together, so zero shows that no handler was left
    // behind on either of the two used here.
    EXPECT_EQ(max().Interstitial.handlerCount(), 0u);
}

TEST_F(MaxAdsTest, EventsRaiseEveryRegisteredHandlerOnceAndOnlyTheirFormat) {
    Initialise();
    int interHidden = 0;
    int rewardedHidden = 0;
    max().Interstitial.OnAdHiddenEvent.Subscribe(
        [&](const std::string&, const AdInfo&) { ++interHidden; });
    // Subscribed only to notice a hidden event that strays to the wrong format; no rewarded ad is
    // loaded in this test.
    max().Rewarded.OnAdHiddenEvent.Subscribe(
        [&](const std::string&, const AdInfo&) { ++rewardedHidden; });
    EXPECT_EQ(max().Interstitial.handlerCount(), 1u);
    max().LoadInterstitial("inter-1");
    StepSeconds(1.1);
    max().ShowInterstitial("inter-1");
    StepSeconds(6);
    EXPECT_EQ(interHidden, 1);
    EXPECT_EQ(rewardedHidden, 0);
}

// A ten-hour run makes thousands of calls; the record keeps the latest and
// counts them all.
TEST_F(MaxAdsTest, TheCallHistoryIsCappedButCountsEveryCall) {
    Initialise();
    // The cap limits the stored calls, not the count. The check allows up to twice the cap, so the
    // record may grow past 100 before it is trimmed.
    max().historyCap = 100;
    for (int i = 0; i < 5000; ++i) max().LoadInterstitial("x");
    EXPECT_EQ(max().CallCount("LoadInterstitial"), 5000);
    EXPECT_LE(max().calls().size(), 200u);
    // The newest call must survive the trimming, so what gets dropped comes from the older end.
    EXPECT_EQ(max().calls().back().name, "LoadInterstitial");
    EXPECT_EQ(max().calls().back().unit, "x");
}

// The double ad: the app shows a second unit from the first one's hidden
// handler. The screen is free by then; the app comes back for a moment and
// goes again, as on a phone.
TEST_F(MaxAdsTest, ASecondAdShownFromTheHiddenHandlerIsDisplayed) {
    Initialise();
    // Both units are loaded up front, since the second must be ready at the moment the first one
    // closes.
    max().LoadInterstitial("inter-1");
    max().LoadInterstitial("inter-2");
    StepSeconds(1.1);
    max().Interstitial.OnAdHiddenEvent.Subscribe([this](const std::string& unit, const AdInfo&) {
        Note("hidden " + unit);
        // Only the first unit's closing starts another show. Without this check, the second
        // closing would ask for inter-2 again after its ad had been used up.
        if (unit == "inter-1") max().ShowInterstitial("inter-2");
    });
    max().Interstitial.OnAdDisplayedEvent.Subscribe(
        [this](const std::string& unit, const AdInfo&) { Note("displayed " + unit); });
    max().ShowInterstitial("inter-1");
    // Enough for two ads of 5 s one after the other, plus the frames between them.
    StepSeconds(11);
    EXPECT_EQ(timeline, (std::vector<std::string>{
                            "focus lost", "displayed inter-1", "hidden inter-1", "focus gained",
                            "focus lost", "displayed inter-2", "hidden inter-2", "focus gained"}));
}

// The creation is refused with a load failure on the next frames, and the show that follows adds
// no event of its own. The call still counts in the history, but no banner exists and the market
// receives no request.
TEST_F(MaxAdsTest, BannersAskedForBeforeInitialisationAreNotCreated) {
    Watch(max().Banner);
    max().CreateBanner("banner-1", vendors::max::BannerPosition::TopCenter);
    max().ShowBanner("banner-1");
    StepSeconds(2);
    EXPECT_EQ(max().banner("banner-1"), nullptr);
    EXPECT_EQ(timeline, (std::vector<std::string>{"load failed banner-1 " +
                                                  std::to_string(ErrorInfo::SdkNotInitialized)}));
    EXPECT_EQ(max().CallCount("CreateBanner"), 1);
    EXPECT_EQ(market().counters(Network::Max, Format::Banner).requests, 0);
}

}  // namespace
