// What the ads cost. An hour with ad breaks, resume ads, banners and rewarded
// requests, in simulated seconds per wall second: in the main menu (the SDK
// and the menu alone) and in the city (the same with the whole city's frames,
// which cost far more than the ads). One interstitial from the show through
// its payment, its reports and its close: with the city's frames while it is
// on screen, and the SDK's own calls alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchRunUp.h"
#include "content/sdk/TallyraSplashScene.h"
#include "game/AddsCalling.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/vendors/max/AdInfo.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/InterestitialsManager.h"

namespace {

struct World : bench::RunUp {
    // Splash, launch ad, the menu with its banner.
    bool IntoTheMenu() {
        eng->Scenes().LoadSceneNow(content::sdk::kTallyraSplashScene);
        return eng->StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 60);
    }
    // The menu, a tap on play, the city.
    bool IntoTheCity() {
        if (!IntoTheMenu()) return false;
        eng->StepSeconds(2);
        for (ui::Button* button : eng->Objects().FindAll<ui::Button>()) {
            if (button->gameObject().name() == "PlayButton") {
                button->Click();
                break;
            }
        }
        return eng->StepUntil([&] { return AddsCalling::Instance() != nullptr; }, 60);
    }
};

// An hour of minutes: fifty seconds of play, a rewarded request, a trip away
// from the app and back.
double HourWithAds(World& w, double& wall) {
    const auto start = std::chrono::steady_clock::now();
    const double from = w.eng->Time().realTime();
    for (int minute = 0; minute < 60; ++minute) {
        w.eng->StepSeconds(50);
        if (AddsCalling* facade = AddsCalling::Instance())
            facade->ShowRewardedVideoAd(Tallyra::Placeholders::Reward, "FreeCash_RV", {}, {});
        w.eng->StepSeconds(5);
        w.eng->SetFocus(false);
        w.eng->StepSeconds(2);
        w.eng->SetFocus(true);
        w.eng->StepSeconds(3);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return w.eng->Time().realTime() - from;
}

// The SDK and the menu alone: what the ads themselves cost over an hour.
void BM_HourInTheMenuWithAds(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        World w;
        if (!w.IntoTheMenu()) {
            state.SkipWithError("the menu was never reached");
            return;
        }
        simulated += HourWithAds(w, wall);
    }
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_HourInTheMenuWithAds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same hour in the city: nearly all of it is the city's frames.
void BM_HourInTheCityWithAds(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        World w;
        if (!w.IntoTheCity()) {
            state.SkipWithError("the city was never reached");
            return;
        }
        simulated += HourWithAds(w, wall);
    }
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_HourInTheCityWithAds)->Unit(benchmark::kMillisecond)->Iterations(1);

// One interstitial in the city, show to close, with every frame of the city
// the ad is on screen for (the game runs on beneath it).
void BM_OneInterstitialInTheCityShowToClose(benchmark::State& state) {
    World w;
    if (!w.IntoTheCity()) {
        state.SkipWithError("the city was never reached");
        return;
    }
    Tallyra* sdk = Tallyra::Instance();
    InterestitialsManager* inters = InterestitialsManager::Instance();
    if (!sdk || !inters) {
        state.SkipWithError("no SDK");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Ready, and far enough from the last ad.
        w.eng->StepUntil(
            [&] {
                return inters->isInterestitialReadyToShow(Tallyra::Placeholders::GamePlay, true);
            },
            120);
        sdk->fullScreen.lastAdShownTime -= std::chrono::hours(1);
        state.ResumeTiming();
        sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Bench_Inter", {});
        // Show, payment, reports and close, with the frames of the whole game
        // the ad is on screen for.
        w.eng->StepUntil([&] { return !w.eng->app().focused(); }, 5);
        w.eng->StepUntil([&] { return w.eng->app().focused(); }, 120);
    }
}
BENCHMARK(BM_OneInterstitialInTheCityShowToClose)->Unit(benchmark::kMillisecond);

// The SDK's own share of one interstitial: the show call through its gates,
// the payment with its four reports ("ad_impression", ByteBrew, Firebase,
// AppsFlyer) and the close with its reload, without the frames the ad spends
// on screen.
void BM_OneInterstitialSdkSide(benchmark::State& state) {
    World w;
    if (!w.IntoTheCity()) {
        state.SkipWithError("the city was never reached");
        return;
    }
    Tallyra* sdk = Tallyra::Instance();
    InterestitialsManager* inters = InterestitialsManager::Instance();
    if (!sdk || !inters) {
        state.SkipWithError("no SDK");
        return;
    }
    vendors::max::AdInfo info;
    info.AdUnitIdentifier = sdk->keys.ApplovoinInterestitialUnitID;
    info.AdFormat = "INTER";
    info.NetworkName = "AppLovin";
    info.Revenue = 0.004;
    for (auto _ : state) {
        state.PauseTiming();
        // Ready (the ad break's own show, if one is on screen, over first),
        // and far enough from the last ad.
        w.eng->StepUntil(
            [&] {
                return w.eng->app().focused() &&
                       inters->isInterestitialReadyToShow(Tallyra::Placeholders::GamePlay, false);
            },
            120);
        sdk->fullScreen.lastAdShownTime -= std::chrono::hours(1);
        state.ResumeTiming();
        sdk->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Bench_Inter", {});
        inters->MaxOnAdRevenuePaidEvent(info.AdUnitIdentifier, info);
        inters->MaxOnInterstitialHiddenEvent(info.AdUnitIdentifier, info);
        state.PauseTiming();
        // Let the market finish the show it started, so the next one starts clean.
        w.eng->StepUntil([&] { return !w.eng->app().focused(); }, 5);
        w.eng->StepUntil([&] { return w.eng->app().focused(); }, 120);
        state.ResumeTiming();
    }
}
// A fixed count: each untimed wait steps the city for the seconds an ad is on
// screen, and the timed part is too short for the library to stop soon.
BENCHMARK(BM_OneInterstitialSdkSide)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
