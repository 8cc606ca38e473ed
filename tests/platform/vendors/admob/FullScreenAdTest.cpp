/*
 * Drives AdMob full-screen ads through load, show, close, expiry and failure against a simulated
 * ad market. Market profiles and scripts set the outcome, stepping the engine lets the answers
 * arrive, and the fixture's timeline collects ad events and focus changes in one ordered list.
 * Profiles that affect a fill must be set before the load, and an ad must be watched before the
 * events of interest are raised. Counters kept by the market are checked next to the timeline.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/admob/AdMobNetwork.h"
#include "platform/vendors/admob/AppOpenAd.h"
#include "platform/vendors/admob/InterstitialAd.h"
#include "platform/vendors/admob/RewardedAd.h"
#include "platform/vendors/admob/RewardedInterstitialAd.h"
#include "platform/vendors/market/AdsFixture.h"

namespace {

using vendors::admob::AdError;
using vendors::admob::AdRequest;
using vendors::admob::InterstitialAd;
using vendors::admob::LoadAdError;
using vendors::admob::RewardedAd;
using vendors::market::Format;
using vendors::market::Network;

class AdMobFullScreenTest : public AdsTest {
  protected:
    // Returns null if no ad came, so a caller that goes on to use the result relies on the default
    // profile giving a fill.
    std::shared_ptr<InterstitialAd> LoadInterstitial() {
        std::shared_ptr<InterstitialAd> loaded;
        InterstitialAd::Load("inter-unit", AdRequest{},
                             [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
                                 EXPECT_EQ(error, nullptr);
                                 loaded = std::move(ad);
                             });
        // The callback writes to a local through a reference, so the answer must come within this
        // wait, before the function returns. The load takes between 0.9 and 1.1 s, as the first
        // test below checks.
        StepSeconds(1.1);
        return loaded;
    }

    // A template because the ad classes share these event names without the test needing a common
    // base. Events raised before this call are not in the timeline.
    template <class Ad>
    void Watch(Ad& ad) {
        ad.OnAdFullScreenContentOpened.Subscribe([this] { Note("opened"); });
        ad.OnAdImpressionRecorded.Subscribe([this] { Note("impression"); });
        ad.OnAdPaid.Subscribe([this](const vendors::admob::AdValue& v) {
            Note("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
        });
        ad.OnAdClicked.Subscribe([this] { Note("clicked"); });
        ad.OnAdFullScreenContentClosed.Subscribe([this] { Note("closed"); });
        ad.OnAdFullScreenContentFailed.Subscribe(
            [this](const AdError& e) { Note("failed: " + e.GetMessage()); });
    }
};

TEST_F(AdMobFullScreenTest, LoadAnswersWithAnAdAfterTheLoadTime) {
    int answers = 0;
    std::shared_ptr<InterstitialAd> loaded;
    InterstitialAd::Load("inter-unit", AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
                             ++answers;
                             EXPECT_EQ(error, nullptr);
                             loaded = std::move(ad);
                         });
    // Brackets the load time: no answer after 0.9 s, exactly one after 1.1 s.
    StepSeconds(0.9);
    EXPECT_EQ(answers, 0);
    StepSeconds(0.2);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->CanShowAd());
    EXPECT_EQ(loaded->GetAdUnitID(), "inter-unit");
    EXPECT_EQ(loaded->GetResponseInfo().LoadedAdapterResponseInfo.AdSourceName, "Google AdMob");
    EXPECT_EQ(eng->Service<vendors::admob::AdMobNetwork>().CallCount("InterstitialAd.Load"), 1);
}

TEST_F(AdMobFullScreenTest, NoFillAnswersAnErrorAndNoAd) {
    // Must come before Load; with a fill rate of 0 the request can't be filled.
    Profile(Network::AdMob, Format::Interstitial).fillRate = 0;
    int answers = 0;
    InterstitialAd::Load("inter-unit", AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
                             ++answers;
                             EXPECT_EQ(ad, nullptr);
                             ASSERT_NE(error, nullptr);
                             EXPECT_EQ(error->GetCode(), AdError::NoFill);
                             EXPECT_EQ(error->GetMessage(), "No fill.");
                         });
    StepSeconds(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(market().counters(Network::AdMob, Format::Interstitial).noFills, 1);
}

TEST_F(AdMobFullScreenTest, ShowTakesFocusPaysAndGivesFocusBackAfterTheTimeOnScreen) {
    // The price is the market's at the fill.
    Profile(Network::AdMob, Format::Interstitial).revenue = {0.0125, 0.0125};
    // The two equal revenue bounds leave only one possible price, which makes the paid event
    // predictable.
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    Watch(*ad);
    ad->Show();
    EXPECT_TRUE(timeline.empty()) << "nothing is raised inside Show";
    StepFrames(1);
    // The paid value is in millionths of the currency: 0.0125 USD is reported as 12500. The order
    // matters too, as focus goes before the ad says it has opened.
    EXPECT_EQ(timeline,
              (std::vector<std::string>{"focus lost", "opened", "impression", "paid 12500 USD"}));
    EXPECT_TRUE(ad->IsShowing());
    EXPECT_FALSE(ad->CanShowAd());
    // The ad stays up for 5 s. One frame plus 4.9 s is still short of that, so only the four
    // opening entries are there; another 0.2 s passes it.
    StepSeconds(4.9);
    EXPECT_EQ(timeline.size(), 4u);
    StepSeconds(0.2);
    EXPECT_EQ(timeline.back(), "focus gained");
    // The close is raised before the focus returns, so a handler for it runs while the game is
    // still without focus.
    EXPECT_EQ(timeline[timeline.size() - 2], "closed");
    EXPECT_FALSE(ad->IsShowing());
    const auto& c = market().counters(Network::AdMob, Format::Interstitial);
    EXPECT_EQ(c.shows, 1);
    EXPECT_EQ(c.impressions, 1);
    EXPECT_EQ(c.completions, 1);
    EXPECT_NEAR(c.revenue, 0.0125, 1e-12);
}

TEST_F(AdMobFullScreenTest, AnAdShowsOnceOnly) {
    auto ad = LoadInterstitial();
    Watch(*ad);
    ad->Show();
    // Six seconds outlast the ad, so the second Show is refused because the ad is used up and not
    // because the screen is taken.
    StepSeconds(6);
    timeline.clear();
    ad->Show();
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"failed: The ad has already been shown."}));
}

TEST_F(AdMobFullScreenTest, AScriptedDisplayFailureRaisesFailedAndKeepsTheFocus) {
    auto ad = LoadInterstitial();
    Watch(*ad);
    market().ScriptDisplayFailure(Network::AdMob, Format::Interstitial, "no activity");
    ad->Show();
    StepSeconds(6);
    // The failure is the only entry: no opening, no impression and no close come with it.
    EXPECT_EQ(timeline, (std::vector<std::string>{"failed: no activity"}));
    EXPECT_EQ(probe->lost, 0);
    EXPECT_EQ(market().counters(Network::AdMob, Format::Interstitial).displayFailures, 1);
}

TEST_F(AdMobFullScreenTest, AnAdHeldPastItsExpiryCannotShow) {
    Profile(Network::AdMob, Format::Interstitial).expirySeconds = 60;
    auto ad = LoadInterstitial();
    // The ad was filled up to 0.2 s before LoadInterstitial returned, so its age is now 58 to 58.2
    // s. Two more seconds bring it to 60 or just over, which is the limit.
    StepSeconds(58);
    EXPECT_TRUE(ad->CanShowAd());
    StepSeconds(2);
    EXPECT_TRUE(ad->IsExpired());
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_EQ(market().counters(Network::AdMob, Format::Interstitial).expired, 1);
    // Watching starts after the expiry, so the one entry below comes from Show.
    Watch(*ad);
    ad->Show();
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"failed: The ad has expired."}));
}

TEST_F(AdMobFullScreenTest, ADestroyedAdRaisesNothingButTheViewerStillHoldsTheScreen) {
    auto ad = LoadInterstitial();
    Watch(*ad);
    ad->Show();
    // The ad has to be on screen before it is destroyed, otherwise there would be no viewer left
    // holding the focus.
    StepFrames(1);
    ad->Destroy();
    timeline.clear();
    StepSeconds(6);
    // There is no "closed" entry, since the destroyed ad is silent, yet the focus comes back when
    // the viewer ends.
    EXPECT_EQ(timeline, (std::vector<std::string>{"focus gained"}));
    EXPECT_FALSE(market().fullScreenShowing());
}

TEST_F(AdMobFullScreenTest, RewardComesBeforeTheCloseWhenWatchedAndNotWhenSkipped) {
    struct Case {
        bool watches;
        std::vector<std::string> ending;
    };
    for (const Case& c : {Case{true, {"reward coins", "closed", "focus gained"}},
                          Case{false, {"closed", "focus gained"}}}) {
        SCOPED_TRACE(c.watches ? "watched" : "skipped");
        // The timeline is shared by both cases, so it starts empty for each one.
        timeline.clear();
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::Load("rv-unit", AdRequest{},
                         [&](std::shared_ptr<RewardedAd> loaded, const LoadAdError*) {
                             ad = std::move(loaded);
                         });
        StepSeconds(1.1);
        ASSERT_TRUE(ad);
        Watch(*ad);
        market().ScriptRewardedViewer(Network::AdMob, Format::Rewarded, c.watches);
        ad->Show([this](const vendors::admob::Reward& r) { Note("reward " + r.Type); });
        StepSeconds(6);
        // Guards the iterator arithmetic below, which would step before the start of a shorter
        // timeline.
        ASSERT_GE(timeline.size(), c.ending.size());
        // Only the tail is compared, because the opening events come first. For the watched case
        // that is the last three entries, for the skipped case the last two.
        EXPECT_EQ(std::vector<std::string>(timeline.end() - static_cast<long>(c.ending.size()),
                                           timeline.end()),
                  c.ending);
    }
    const auto& counters = market().counters(Network::AdMob, Format::Rewarded);
    // The counters add up over both cases: one watched, one skipped, two impressions.
    EXPECT_EQ(counters.completions, 1);
    EXPECT_EQ(counters.skips, 1);
    EXPECT_EQ(counters.impressions, 2) << "a skipped ad has still been paid for";
}

TEST_F(AdMobFullScreenTest, SkippedRewardedAdsCloseAtTheSkipTime) {
    // A watch rate of 0 makes the viewer skip, and the equal bounds on the next line fix the skip
    // at 2 s.
    Profile(Network::AdMob, Format::RewardedInterstitial).watchRate = 0;
    Profile(Network::AdMob, Format::RewardedInterstitial).skipAfterSeconds = {2, 2};
    std::shared_ptr<vendors::admob::RewardedInterstitialAd> ad;
    vendors::admob::RewardedInterstitialAd::Load(
        "rvi-unit", AdRequest{},
        [&](std::shared_ptr<vendors::admob::RewardedInterstitialAd> loaded, const LoadAdError*) {
            ad = std::move(loaded);
        });
    StepSeconds(1.1);
    ASSERT_TRUE(ad);
    bool rewarded = false;
    ad->Show([&](const vendors::admob::Reward&) { rewarded = true; });
    StepSeconds(2.1);
    // Focus is back after 2.1 s, so the skip at 2 s closed the ad.
    EXPECT_EQ(probe->gained, 1);
    EXPECT_FALSE(rewarded);
}

TEST_F(AdMobFullScreenTest, OnlyOneFullScreenAdAtATime) {
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 2; ++i) {
        InterstitialAd::Load("inter-unit", AdRequest{},
                             [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) {
                                 ads.push_back(std::move(ad));
                             });
    }
    std::shared_ptr<vendors::admob::AppOpenAd> open;
    vendors::admob::AppOpenAd::Load(
        "open-unit", AdRequest{},
        [&](std::shared_ptr<vendors::admob::AppOpenAd> ad, const LoadAdError*) { open = ad; });
    StepSeconds(1.1);
    ASSERT_EQ(ads.size(), 2u);
    ASSERT_TRUE(open);
    // Only the second ad is watched, so the first one shows up in the timeline through its focus
    // change alone.
    Watch(*ads[1]);
    ads[0]->Show();
    ads[1]->Show();
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{
                            "focus lost", "failed: Another full-screen ad is already showing."}));
    StepSeconds(5.1);
    EXPECT_EQ(probe->gained, 1);
    // Once the first has closed the screen is free again.
    open->Show();
    StepFrames(1);
    // The second loss of focus proves that the app open ad really took the screen, which a refused
    // Show would not do.
    EXPECT_EQ(probe->lost, 2);
}

TEST_F(AdMobFullScreenTest, ALoadScriptedTwiceCallsBackTwiceAndNeverNotAtAll) {
    struct Case {
        vendors::Reply reply;
        int answers;
    };
    for (const Case& c : {Case{vendors::Reply::Twice(1), 2}, Case{vendors::Reply::Never(), 0}}) {
        market().ScriptLoad(Network::AdMob, Format::AppOpen, c.reply);
        int answers = 0;
        vendors::admob::AppOpenAd::Load(
            "open-unit", AdRequest{},
            [&](std::shared_ptr<vendors::admob::AppOpenAd>, const LoadAdError*) { ++answers; });
        // Long enough for both answers of Twice(1), which come at 1 s and one frame later, and for
        // a stray answer to the Never case.
        StepSeconds(60);
        EXPECT_EQ(answers, c.answers);
    }
}

TEST_F(AdMobFullScreenTest, AppOpenAdsAreHeldFourHours) {
    std::shared_ptr<vendors::admob::AppOpenAd> ad;
    vendors::admob::AppOpenAd::Load("open-unit", AdRequest{},
                                    [&](std::shared_ptr<vendors::admob::AppOpenAd> loaded,
                                        const LoadAdError*) { ad = loaded; });
    StepSeconds(1.1);
    ASSERT_TRUE(ad);
    // One-second frames keep the four hours to about 14400 steps; at 60 frames a second it would
    // be 864000.
    eng->Time().SetFrameDelta(1);
    // The ad is a fraction of a second old already, so this stops just under two seconds short of
    // the 14400 s limit, and the next step of 2 s reaches it.
    StepSeconds(4 * 3600 - 2);
    EXPECT_TRUE(ad->CanShowAd());
    StepSeconds(2);
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(AdMobFullScreenTest, TheCallHistoryIsCappedButCountsEveryCall) {
    auto& network = eng->Service<vendors::admob::AdMobNetwork>();
    network.historyCap = 50;
    // The empty callback is allowed: the loads are still counted and, as checked at the end, still
    // filled.
    for (int i = 0; i < 1000; ++i) InterstitialAd::Load("inter-unit", AdRequest{}, {});
    EXPECT_EQ(network.CallCount("InterstitialAd.Load"), 1000);
    // The list may grow past the cap of 50 before it is cut back; the test grants it twice the
    // cap, while CallCount doesn't depend on what was dropped.
    EXPECT_LE(network.calls().size(), 100u);
    StepSeconds(1.1);
    EXPECT_EQ(market().counters(Network::AdMob, Format::Interstitial).fills, 1000);
}

}  // namespace
