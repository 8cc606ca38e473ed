// Many apps' worth of careless calls on both networks: ads destroyed while
// on screen, banners destroyed from their own handlers, shows of ads that
// are gone. Nothing may crash or leak past its owner, and once everything
// has settled the app has its focus back and the screen is free.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/vendors/admob/BannerView.h"
#include "platform/vendors/admob/InterstitialAd.h"
#include "platform/vendors/admob/RewardedAd.h"
#include "platform/vendors/market/AdsFixture.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using vendors::market::Format;
using vendors::market::Network;

// Reuses the AdsTest engine, market and focus probe unchanged. The predictable profile they start
// with is replaced at the top of the test.
class AdMarketStressTest : public AdsTest {};

TEST_F(AdMarketStressTest, CarelessCallsSettleWithTheFocusBack) {
    for (Network n : {Network::AdMob, Network::Max}) {
        for (std::size_t f = 0; f < vendors::market::kFormatCount; ++f) {
            // Profile returns a reference into the market, so these writes take effect for every
            // network and format pair the loops visit. The rates lie strictly between 0 and 1, so
            // both sides of each draw can come up. The 6 s expiry is short enough for an ad left
            // waiting to run out before it is shown.
            auto& p = Profile(n, static_cast<Format>(f));
            p.fillRate = 0.7;
            p.loadSeconds = {0, 2};
            p.displayFailureRate = 0.2;
            p.onScreenSeconds = {0.5, 4};
            p.watchRate = 0.5;
            p.skipAfterSeconds = {0.2, 2};
            p.clickRate = 0.3;
            p.expirySeconds = 6;
            p.refreshSeconds = 3;
        }
    }
    auto& max = eng->Service<vendors::max::MaxSdk>();
    max.InitializeSdk();
    StepFrames(1);
    // The fixed seed gives the same sequence of calls on each run, so a failure can be repeated.
    engine::Random random(99);
    // The load answers write into these lists and into loadAnswers by reference, so pending loads
    // have to be answered before the test body returns. Loads take at most 2 s in this profile,
    // and the closing StepSeconds(30) outlasts them.
    std::vector<std::shared_ptr<vendors::admob::InterstitialAd>> inters;
    std::vector<std::shared_ptr<vendors::admob::RewardedAd>> rewarded;
    std::vector<std::unique_ptr<vendors::admob::BannerView>> banners;
    int loadAnswers = 0;
    // A banner destroyed from its own loaded handler.
    auto addBanner = [&] {
        banners.push_back(std::make_unique<vendors::admob::BannerView>(
            "b", vendors::admob::AdSize::Banner(), vendors::admob::AdPosition::Top));
        vendors::admob::BannerView* view = banners.back().get();
        // The slot is emptied, not erased, so the loop's iterators stay valid while the banner
        // goes away. That leaves null entries in the list, which is why the Hide case below tests
        // banners.front() before using it.
        view->OnBannerAdLoaded.Subscribe([&banners, view] {
            for (auto& b : banners) {
                if (b.get() == view) b.reset();
            }
        });
        view->LoadAd({});
    };
    for (int step = 0; step < 3000; ++step) {
        // Range leaves out its upper bound: 0 to 11 match the twelve cases, and the same rule
        // keeps an index drawn up to size() inside the list.
        switch (random.Range(0, 12)) {
            case 0:
                vendors::admob::InterstitialAd::Load(
                    "i", {},
                    [&](std::shared_ptr<vendors::admob::InterstitialAd> ad,
                        const vendors::admob::LoadAdError*) {
                        // Counted before the null check, so failed loads are answers too.
                        ++loadAnswers;
                        if (ad) inters.push_back(ad);
                    });
                break;
            case 1:
                // Show and Destroy leave the ad in the list, so a later draw can pick one that was
                // already shown, destroyed or has expired.
                if (!inters.empty()) inters[random.Range(0, (int)inters.size())]->Show();
                break;
            case 2:
                if (!inters.empty()) inters[random.Range(0, (int)inters.size())]->Destroy();
                break;
            case 3:
                // Drops the list's reference to the oldest ad, which may be on screen at that
                // moment.
                if (!inters.empty()) inters.erase(inters.begin());
                break;
            case 4:
                vendors::admob::RewardedAd::Load("r", {},
                                                 [&](std::shared_ptr<vendors::admob::RewardedAd> ad,
                                                     const vendors::admob::LoadAdError*) {
                                                     ++loadAnswers;
                                                     if (!ad) return;
                                                     rewarded.push_back(ad);
                                                     // An app that shows at once and drops its
                                                     // reference.
                                                     ad->Show([](const vendors::admob::Reward&) {});
                                                     // The parameter still holds the ad until this
                                                     // handler returns; after that, nothing in the test
                                                     // keeps the shown ad alive.
                                                     rewarded.clear();
                                                 });
                break;
            case 5:
                addBanner();
                break;
            case 6:
                if (!banners.empty() && banners.front()) banners.front()->Hide();
                break;
            case 7:
                if (!banners.empty()) banners.erase(banners.begin());
                break;
            case 8:
                max.LoadInterstitial(random.Range(0, 2) ? "m1" : "m2");
                max.LoadRewardedAd("mr");
                break;
            case 9:
                // No readiness check comes first, so the units may be unloaded, still loading or
                // already used up.
                max.ShowInterstitial(random.Range(0, 2) ? "m1" : "m2");
                max.ShowRewardedAd("mr");
                break;
            case 10:
                max.CreateBanner("mb", vendors::max::BannerPosition::TopCenter);
                max.ShowBanner("mb");
                // Destroyed only when the draw from 0 to 2 gives 0. Otherwise the banner stays,
                // and the next CreateBanner names a unit that already exists.
                if (random.Range(0, 3) == 0) max.DestroyBanner("mb");
                break;
            case 11:
                market().ScriptClick(random.Range(0, 2) ? Network::Max : Network::AdMob,
                                     static_cast<Format>(random.Range(0, 7)));
                break;
        }
        // Between 1 and 19 frames pass, so the next call can land in the middle of a load or a
        // show.
        StepFrames(random.Range(1, 20));
    }
    // Owners are released before the wait, so the 30 s only has to outlast what is already under
    // way: at most 4 s on screen for each ad.
    inters.clear();
    banners.clear();
    max.DestroyBanner("mb");
    StepSeconds(30);
    EXPECT_FALSE(market().appAway());
    EXPECT_FALSE(market().fullScreenShowing());
    // The number of losses depends on the draws, so the test asks for balance: each loss has had
    // its return.
    EXPECT_EQ(probe->lost, probe->gained);
    // These floors keep a run in which hardly anything loaded or showed from passing the checks
    // above.
    EXPECT_GT(market().Total().impressions, 50);
    EXPECT_GT(loadAnswers, 100);
}

}  // namespace
