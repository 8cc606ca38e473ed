// Whole-program costs: a steady gameplay frame, the heap traffic of one, and
// the SDK's start-up from its splash to the main menu.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/lib/RunOptions.h"
#include "app/lib/SetupHooks.h"
#include "content/Scenes.h"
#include "game/GameManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"

// Every allocation of the process is counted, so a benchmark can report how
// many a steady frame makes. The replaced pair is malloc/free underneath,
// which g++ cannot see through and reports as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct World {
    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<engine::Engine> eng;

    World() {
        engine::Prefs::SetStore(&prefs);
        engine::Log::SetSink({});
        eng = std::make_unique<engine::Engine>();
        content::RegisterScenes(*eng);
        app::RunOptions options;
        for (auto& hook : app::SetupHooks::All()) hook.hook(*eng, options);
    }
    ~World() {
        eng.reset();
        engine::Prefs::SetStore(nullptr);
    }
};

void BM_GamePlayFrame(benchmark::State& state) {
    World w;
    w.eng->LoadSceneNow("GamePlay");
    w.eng->StepUntil([] { return GameManager::Instance() != nullptr; }, 30);
    w.eng->StepSeconds(10);  // past the start-up fades
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        w.eng->Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_GamePlayFrame);

void BM_SdkStartupToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        w.eng->LoadSceneNow("TallyraSplash");
        bool reached = w.eng->StepUntil([&] { return w.eng->activeSceneName() == "MainMenu"; }, 60);
        if (!reached) state.SkipWithError("the splash was never left");
    }
}
BENCHMARK(BM_SdkStartupToMainMenu)->Unit(benchmark::kMillisecond);

// One progression report as the game sends it: copied to ByteBrew and
// AppsFlyer, then to Firebase, once all three are up. The stand-ins keep a
// record of every event, so the count is bounded.
void BM_AnalyticsReportThroughAllServices(benchmark::State& state) {
    World w;
    w.eng->LoadSceneNow("TallyraSplash");
    w.eng->StepUntil([&] { return w.eng->activeSceneName() == "MainMenu"; }, 60);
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
