// The play loop's costs: a gameplay frame with a mission running in the
// full city, and the whole missions scenario as simulated seconds per wall
// second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/lib/RunOptions.h"
#include "app/lib/Runner.h"
#include "bench/BenchRunUp.h"
#include "content/Assets.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "game/missions/ActivityManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"

namespace {

using World = bench::RunUp;

// The mission is reached by the game's own steps: load the scene, wait for an offer, accept it,
// close the objective panel. That happens before the timed loop, so none of it is in the figure.
void BM_GamePlayFrameDuringAMission(benchmark::State& state) {
    World w;
    RemoteValues::MissionAskTime = 1.f;
    w.eng->Scenes().LoadSceneNow("GamePlay");
    w.eng->StepUntil([] { return GameManager::Instance() != nullptr; }, 30);
    // IsInMission ends this wait before AcceptMission is called, so it is already true while the
    // offer is open. The null test comes first because the manager may not exist in the early
    // frames.
    bool offered = w.eng->StepUntil(
        [] { return ActivityManager::Instance() && ActivityManager::Instance()->IsInMission; }, 60);
    UiManager* hud = UiManager::Instance();
    if (!offered || !hud) {
        state.SkipWithError("no mission was offered");
        return;
    }
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    w.eng->StepSeconds(15);  // past the briefing: countdown, course and city all running
    for (auto _ : state) w.eng->Step();
    RemoteValues::MissionAskTime = 30.f;
}
BENCHMARK(BM_GamePlayFrameDuringAMission);

// The speed is simulated seconds over wall seconds, summed over the iterations: 420 simulated in
// 10 of wall time would give 42.
void BM_MissionsScenario(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "cityrun-missions-bench";
    double simulated = 0;
    double wall = 0;
    for (auto _ : state) {
        // Clears what an earlier run left, so that this one starts without its data; a folder that
        // does not exist is no error.
        fs::remove_all(dir);
        app::RunOptions options = app::DefaultRunOptions();
        options.dataDir = dir.string();
        options.scenario = content::AssetPath("scenarios/missions.txt");
        options.seconds = 420;
        options.quiet = true;
        std::ostringstream out, err;
        app::RunEnvironment env;
        env.out = &out;
        env.err = &err;
        // The clock is read right around Run, which keeps the clearing and the option set-up out
        // of the ratio; the benchmark's own time includes them.
        auto start = std::chrono::steady_clock::now();
        auto result = app::Run(options, env);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += options.seconds;
        if (result.exitCode != 0) state.SkipWithError("the scenario did not run");
    }
    fs::remove_all(dir);
    state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_MissionsScenario)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
