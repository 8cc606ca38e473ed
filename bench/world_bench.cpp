// The city at full stretch: a steady "GamePlay" frame with the whole
// pedestrian budget out, the traffic driving and five stars of police on
// foot, beside the same city with no police after the player and the plain
// loop of 10,000 virtual calls the frame is judged against; one physics step and one frame's
// navigation of that city; the heap traffic of such a frame; the nav-mesh bake and its load; and
// ten simulated minutes in that state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "bench/BenchRunUp.h"
#include "bench/CountedAllocations.h"
#include "bench/PlainVirtualLoop.h"
#include "content/Assets.h"
#include "content/CityData.h"
#include "content/CityGeometry.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "game/world/AIContoller.h"
#include "game/world/PoliceManager.h"
#include "game/world/PoliceVehicleCatch.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshService.h"
#include "platform/nav/NavMeshStore.h"
#include "platform/packages/Health.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

struct City : bench::RunUp {
    explicit City(bool fiveStars = true) : RunUp(bench::Phone::Plain) {
        // The city as a player meets it, with the SDK and its ad breaks, but
        // no mission offer: its panel would hold the game at a standstill.
        RemoteValues::MissionAskTime = 1e9f;
        if (!PlayFromTheSplash(2)) return;
        reached = PoliceManager::Instance() != nullptr;
        if (!reached) return;
        // The top budget, and the police at five stars.
        if (AIContoller* budget = AIContoller::manager.get()) {
            budget->adjustNpcCount(QualityAdjuster::DeviceQualityLevel::UltraHigh);
        }
        if (fiveStars) PoliceManager::Instance()->IncreaseAlert(5);
        // Hunted, not caught: the run would otherwise end behind the busted
        // or dead panel at a time scale of 0, which costs nothing to step.
        engine::GameObject* player = GameManager::Instance()->Player.get();
        if (auto* sensor = player->GetComponent<PoliceVehicleCatch>()) sensor->SetEnabled(false);
        if (auto* health = player->GetComponent<packages::Health>()) {
            health->SetMaxHealth(1e9f);
            health->ResetHealth();
        }
        eng->StepSeconds(40);  // everyone out, pools warm
    }
    ~City() { RemoteValues::MissionAskTime = askTime; }
    float askTime = RemoteValues::MissionAskTime;
    bool reached = false;
};

void Describe(benchmark::State& state) {
    int pedestrians = AIContoller::manager ? AIContoller::manager->currentHumans : 0;
    state.counters["pedestrians"] = pedestrians;
    state.counters["police"] =
        PoliceManager::Instance() ? PoliceManager::Instance()->UnitCount() : 0;
    int vehicles = 0, asleep = 0;
    for (packages::VehiclePhysics* v :
         engine::Engine::Current().Objects().FindAll<packages::VehiclePhysics>()) {
        ++vehicles;
        if (v->asleep()) ++asleep;
    }
    state.counters["vehicles"] = vehicles;
    state.counters["vehicles_asleep"] = asleep;
    int kinematic = 0, kinematicAsleep = 0;
    for (physics::Rigidbody* rb :
         engine::Engine::Current().Objects().FindAll<physics::Rigidbody>()) {
        if (!rb->isKinematic() || !rb->inWorld()) continue;
        ++kinematic;
        if (rb->IsSleeping()) ++kinematicAsleep;
    }
    state.counters["kinematic"] = kinematic;
    state.counters["kinematic_asleep"] = kinematicAsleep;
}

void CityFrame(benchmark::State& state, bool fiveStars) {
    City c(fiveStars);
    if (!c.reached) {
        state.SkipWithError("the city was never reached");
        return;
    }
    const long long before = g_allocations.load();
    long long frames = 0, allocating = 0;
    for (auto _ : state) {
        const long long was = g_allocations.load(std::memory_order_relaxed);
        c.eng->Step();
        ++frames;
        if (g_allocations.load(std::memory_order_relaxed) != was) ++allocating;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    // The frames that allocate at all: those of the events between steady
    // frames (an ad shown or reloaded, a banner refreshed, police sent).
    state.counters["allocating_frames"] = static_cast<double>(allocating);
    state.counters["time_scale"] = c.eng->Time().timeScale();
    Describe(state);
}
void BM_CityFrame(benchmark::State& state) {
    CityFrame(state, true);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);

// The same frame with no one after the player: what five stars of police,
// their cars, the helicopter and the chases add.
void BM_CityFrameQuiet(benchmark::State& state) {
    CityFrame(state, false);
}
BENCHMARK(BM_CityFrameQuiet)->Unit(benchmark::kMicrosecond);

// The yardstick, in this program so that the frame's ratio to it is one
// run's, under one load.
void BM_PlainVirtualLoop(benchmark::State& state) {
    bench::PlainVirtualLoop(state);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The game's assets with the city's traffic, its pedestrian budgets and the
// pools they come from multiplied by `scale`, in a folder of their own that
// $CITYRUN_ASSETS points to while this lives.
struct ScaledCity {
    explicit ScaledCity(int scale) {
        namespace fs = std::filesystem;
        const fs::path from = content::AssetsDir();
        folder = fs::temp_directory_path() / ("cityrun-bench-traffic-" + std::to_string(scale));
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::copy(from, folder, fs::copy_options::recursive, ec);
        if (ec) return;
        nlohmann::json city;
        {
            std::ifstream in(folder / "city.json");
            city = nlohmann::json::parse(in, nullptr, false);
        }
        if (city.is_discarded()) return;
        nlohmann::json& v = city["values"];
        v["traffic"]["cars"] = v["traffic"]["cars"].get<int>() * scale;
        v["traffic"]["bikes"] = v["traffic"]["bikes"].get<int>() * scale;
        for (nlohmann::json& n : v["pedestrians"]["NpcCount"]) n = n.get<int>() * scale;
        for (nlohmann::json& pool : v["pools"]) {
            const std::string key = pool["key"].get<std::string>();
            if (key == "NPC" || key == "CarDriver" || key == "BikeDriver") {
                pool["size"] = pool["size"].get<int>() * scale;
            }
        }
        std::ofstream(folder / "city.json") << city.dump();
        const char* was = std::getenv("CITYRUN_ASSETS");
        hadAssets = was != nullptr;
        savedAssets = was ? was : "";
        ::setenv("CITYRUN_ASSETS", folder.c_str(), 1);
        ready = true;
    }
    ~ScaledCity() {
        if (ready) {
            if (hadAssets) {
                ::setenv("CITYRUN_ASSETS", savedAssets.c_str(), 1);
            } else {
                ::unsetenv("CITYRUN_ASSETS");
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    ScaledCity(const ScaledCity&) = delete;
    ScaledCity& operator=(const ScaledCity&) = delete;

    std::filesystem::path folder;
    std::string savedAssets;
    bool hadAssets = false;
    bool ready = false;
};

// The steady frame of BM_CityFrame with 1, 2 and 4 times the traffic and the
// pedestrians: what each added vehicle and walker costs, and whether that
// stays the same as the city fills.
void BM_CityFrameTraffic(benchmark::State& state) {
    ScaledCity scaled(static_cast<int>(state.range(0)));
    if (!scaled.ready) {
        state.SkipWithError("the scaled assets could not be written");
        return;
    }
    City c;
    if (!c.reached) {
        state.SkipWithError("the city was never reached");
        return;
    }
    // Pedestrians come one at a time: a fuller city takes longer to fill.
    c.eng->StepSeconds(40.0 * static_cast<double>(state.range(0) - 1));
    for (auto _ : state) c.eng->Step();
    Describe(state);
}
BENCHMARK(BM_CityFrameTraffic)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// One whole physics step of 0.02 s (Bullet's step with the wheels, the
// contacts and the trigger and contact callbacks). At 60 frames a second a
// frame carries five sixths of one.
void BM_CityPhysicsStep(benchmark::State& state) {
    City c;
    if (!c.reached) {
        state.SkipWithError("the city was never reached");
        return;
    }
    auto& world = physics::PhysicsWorld::Current();
    for (auto _ : state) world.Simulate(0.02f);
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
    Describe(state);
}
BENCHMARK(BM_CityPhysicsStep)->Unit(benchmark::kMicrosecond);

// The navigation of one frame: every agent out asks for a new path twice a
// second, so a frame carries one thirtieth of them.
void BM_CityNavigationPerFrame(benchmark::State& state) {
    City c;
    if (!c.reached) {
        state.SkipWithError("the city was never reached");
        return;
    }
    auto& nav = nav::NavMeshService::Current();
    std::vector<nav::NavAgent*> agents = c.eng->Objects().FindAll<nav::NavAgent>();
    glm::vec3 player = GameManager::Instance()->Player->transform().position();
    std::size_t next = 0;
    nav::NavMeshPath path;
    for (auto _ : state) {
        std::size_t n = std::max<std::size_t>(1, agents.size() / 30);
        for (std::size_t i = 0; i < n && !agents.empty(); ++i, ++next) {
            nav.CalculatePath(agents[next % agents.size()]->transform().position(), player, path);
        }
    }
    state.counters["agents"] = static_cast<double>(agents.size());
}
BENCHMARK(BM_CityNavigationPerFrame)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBake(benchmark::State& state) {
    const content::CityData* city = content::DefaultCity();
    nav::NavGeometry geometry = content::CityNavGeometry(*city);
    for (auto _ : state) {
        auto mesh = nav::NavMesh::Build(geometry, content::CityNavSettings());
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond)->Iterations(3);

// What entering the city costs a fresh process instead of the bake: the
// baked mesh read from the cache folder and checked by its hashes.
void BM_NavMeshFromCache(benchmark::State& state) {
    const content::CityData* city = content::DefaultCity();
    nav::NavGeometry geometry = content::CityNavGeometry(*city);
    const std::string folder =
        (std::filesystem::temp_directory_path() / "cityrun-bench-cache").string();
    const char* was = std::getenv("CITYRUN_CACHE_DIR");
    const std::string saved = was ? was : "";
    ::setenv("CITYRUN_CACHE_DIR", folder.c_str(), 1);
    std::string origin;
    nav::NavMeshStore::LoadOrBake("", "city.navmesh", geometry, content::CityNavSettings(),
                                  &origin);
    for (auto _ : state) {
        auto mesh = nav::NavMeshStore::LoadOrBake("", "city.navmesh", geometry,
                                                  content::CityNavSettings(), &origin);
        if (origin != "cached") state.SkipWithError("the cached mesh was not taken");
        benchmark::DoNotOptimize(mesh);
    }
    if (was) {
        ::setenv("CITYRUN_CACHE_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("CITYRUN_CACHE_DIR");
    }
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(std::filesystem::path(folder) / "city.navmesh", ec));
}
BENCHMARK(BM_NavMeshFromCache)->Unit(benchmark::kMillisecond);

// Ten simulated minutes in that state, as `cityrun --seconds 600` steps them.
void BM_TenMinutesAtFiveStars(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        City c;
        if (!c.reached) {
            state.SkipWithError("the city was never reached");
            return;
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 * 60; ++i) c.eng->Step();
        std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.counters["sim_s_per_wall_s"] = 600.0 / wall.count();
        state.counters["wall_s"] = wall.count();
    }
}
BENCHMARK(BM_TenMinutesAtFiveStars)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
