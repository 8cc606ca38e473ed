// The ad networks' stand-ins on the simulated ad market: what one
// full-screen ad costs from load to close, and an hour of a player's ad
// traffic (banners refreshing on both networks, an interstitial a minute, a
// rewarded video every three minutes) at the shipped market profile, as
// simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"
#include "platform/vendors/admob/BannerView.h"
#include "platform/vendors/admob/InterstitialAd.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using vendors::market::AdMarket;
using vendors::market::Format;
using vendors::market::Network;

// Load, show, pay and close one MAX interstitial with every delay at zero, so
// the figure is the stand-ins' and the market's own work plus a few frames.
void BM_MaxInterstitialLoadToClose(benchmark::State& state) {
    engine::MemoryPreferenceStore prefs;
    engine::Prefs::SetStore(&prefs);
    {
        engine::Engine eng;
        auto& market = eng.Service<AdMarket>();
        auto& p = market.Profile(Network::Max, Format::Interstitial);
        p.loadSeconds = {0, 0};
        p.onScreenSeconds = {0, 0};
        auto& max = eng.Service<vendors::max::MaxSdk>();
        max.InitializeSdk();
        eng.Step();
        int closed = 0;
        max.Interstitial.OnAdHiddenEvent.Subscribe(
            [&](const std::string&, const vendors::max::AdInfo&) { ++closed; });
        for (auto _ : state) {
            const int before = closed;
            max.LoadInterstitial("inter");
            while (!max.IsInterstitialReady("inter")) eng.Step();
            max.ShowInterstitial("inter", "GamePlay");
            while (closed == before) eng.Step();
        }
        state.SetItemsProcessed(state.iterations());
    }
    engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_MaxInterstitialLoadToClose);

void BM_AdTrafficHour(benchmark::State& state) {
    engine::MemoryPreferenceStore prefs;
    engine::Prefs::SetStore(&prefs);
    double simulated = 0;
    double wall = 0;
    std::size_t history = 0;
    for (auto _ : state) {
        engine::Engine eng;
        auto& market = eng.Service<AdMarket>();
        std::string error;
        if (!market.LoadProfile(std::string(CITYRUN_SOURCE_ASSETS) + "/ad-market.json", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto& max = eng.Service<vendors::max::MaxSdk>();
        max.InitializeSdk();
        eng.Step();
        max.CreateBanner("max-banner", vendors::max::BannerPosition::TopCenter);
        max.ShowBanner("max-banner");
        vendors::admob::BannerView mrec(eng, "admob-mrec",
                                        vendors::admob::AdSize::MediumRectangle(),
                                        vendors::admob::AdPosition::BottomLeft);
        mrec.LoadAd({});
        std::shared_ptr<vendors::admob::InterstitialAd> inter;
        auto loadInter = [&] {
            vendors::admob::InterstitialAd::Load(
                eng, "admob-inter", {},
                [&](std::shared_ptr<vendors::admob::InterstitialAd> ad,
                    const vendors::admob::LoadAdError*) { inter = std::move(ad); });
        };
        loadInter();
        max.LoadRewardedAd("max-rv");
        const auto start = std::chrono::steady_clock::now();
        for (int minute = 1; minute <= 60; ++minute) {
            eng.StepSeconds(60);
            if (inter && inter->CanShowAd()) inter->Show();
            inter.reset();
            loadInter();
            if (minute % 3 == 0) {
                if (max.IsRewardedAdReady("max-rv")) max.ShowRewardedAd("max-rv", "Cutscene");
                max.LoadRewardedAd("max-rv");
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += eng.Time().realTime();
        history = max.calls().size();
        benchmark::DoNotOptimize(market.revenueTotal());
    }
    if (wall > 0) state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["max_history"] = static_cast<double>(history);
    engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_AdTrafficHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
