// Whole-program costs: a steady gameplay frame and the heap traffic of one,
// ten simulated hours of memory, and the SDK's start-up from its splash to
// the main menu.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "app/lib/Runner.h"
#include "bench/BenchRunUp.h"
#include "bench/CountedAllocations.h"
#include "platform/engine/Engine.h"
#include "sdk/analytics/FirebaseManager.h"

namespace {

struct World : bench::RunUp {
    World() : RunUp(bench::Phone::Plain) {}
};

// Pages of the process in memory now, in bytes.
long long ResidentBytes() {
    long long pages = 0;
    long long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// One steady frame of the city with the SDK's periodic work in it (the
// quality adjuster's checks every 30 s and 70 s, the resume check, ...). The
// steady state starts once the stand-ins' record logs are full and every new
// record reuses the slot of one it drops: two simulated hours in.
void BM_GamePlayFrame(benchmark::State& state) {
    World w;
    if (!w.PlayFromTheSplash(7200)) {
        state.SkipWithError("the city was never reached");
        return;
    }
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        w.eng->Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    // Two hours in, a panel may hold the game (a mission offer nobody
    // answers): a frame at a time scale near 0 steps no city.
    state.counters["time_scale"] = w.eng->Time().timeScale();
}
BENCHMARK(BM_GamePlayFrame);

// Ten simulated hours of the city after start-up: what the heap and the
// resident memory do over a long session. The record logs keep the window
// cityrun keeps (app::kProgramKeptRecords), full within the first hour;
// after it nothing should grow.
void BM_TenHoursInTheCity(benchmark::State& state) {
    engine::KeptRecordsScope kept(app::kProgramKeptRecords);
    for (auto _ : state) {
        World w;
        if (!w.PlayFromTheSplash(60)) {
            state.SkipWithError("the city was never reached");
            return;
        }
        const long long framesBefore = w.eng->Time().frameCount();
        const long long residentAtStart = ResidentBytes();
        w.eng->StepSeconds(3600);
        const long long residentAfterOneHour = ResidentBytes();
        const long long allocationsAfterOneHour = g_allocations.load();
        const long long framesAfterOneHour = w.eng->Time().frameCount();
        for (int hour = 1; hour < 10; ++hour) w.eng->StepSeconds(3600);
        const long long frames = w.eng->Time().frameCount() - framesAfterOneHour;
        state.counters["frames"] = static_cast<double>(w.eng->Time().frameCount() - framesBefore);
        state.counters["allocs_per_frame_hours_1_to_10"] =
            static_cast<double>(g_allocations.load() - allocationsAfterOneHour) /
            static_cast<double>(frames);
        state.counters["rss_start_MB"] = static_cast<double>(residentAtStart) / 1048576.0;
        state.counters["rss_growth_hour_0_to_1_KB"] =
            static_cast<double>(residentAfterOneHour - residentAtStart) / 1024.0;
        state.counters["rss_growth_hours_1_to_10_KB"] =
            static_cast<double>(ResidentBytes() - residentAfterOneHour) / 1024.0;
    }
}
BENCHMARK(BM_TenHoursInTheCity)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SdkStartupToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        w.eng->Scenes().LoadSceneNow("TallyraSplash");
        bool reached =
            w.eng->StepUntil([&] { return w.eng->Scenes().activeSceneName() == "MainMenu"; }, 60);
        if (!reached) state.SkipWithError("the splash was never left");
    }
}
BENCHMARK(BM_SdkStartupToMainMenu)->Unit(benchmark::kMillisecond);

// One progression report as the game sends it: copied to ByteBrew and
// AppsFlyer, then to Firebase, once all three are up.
void BM_AnalyticsReportThroughAllServices(benchmark::State& state) {
    World w;
    w.eng->Scenes().LoadSceneNow("TallyraSplash");
    w.eng->StepUntil([&] { return w.eng->Scenes().activeSceneName() == "MainMenu"; }, 60);
    w.eng->StepSeconds(1);
    FirebaseManager* firebase = FirebaseManager::Instance();
    for (auto _ : state) {
        firebase->logLevelProgression(FirebaseManager::LevelStatus::LevelStart,
                                      FirebaseManager::LevelType::Classic, 1,
                                      FirebaseManager::LevelFailReason::NotApplicable);
    }
}
BENCHMARK(BM_AnalyticsReportThroughAllServices)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
