// Physics costs: one fixed step of a street with a few hundred bodies among
// the static blocks of a town, the sphere queries the game makes every
// frame, and raycast-vehicle cars driving lanes.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// A static town with its own engine, built anew by each benchmark function. The preference store
// is installed before the engine is made and removed after it is destroyed, so the engine never
// outlives the store it was given.
struct Town {
    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<engine::Engine> eng;
    // Not owned: it points to a service of eng and dangles once eng is reset.
    physics::PhysicsWorld* world = nullptr;

    explicit Town(bool planeGround = false) {
        engine::Prefs::SetStore(&prefs);
        eng = std::make_unique<engine::Engine>();
        world = &eng->Service<physics::PhysicsWorld>();
        engine::GameObject* g = eng->CreateObject("Ground");
        if (planeGround) {
            g->AddComponent<physics::PlaneCollider>();
        } else {
            // The box is 1 m thick and centred at -0.5, so its top lies at height 0. It reaches
            // from -50 to 1050 both ways, 50 m past the kilometre of blocks.
            g->transform().SetPosition({500, -0.5f, 500});
            g->AddComponent<physics::BoxCollider>(glm::vec3(1100, 1, 1100));
        }
        // 10 by 10 blocks of four buildings each, and a trigger volume (a
        // waypoint area) on every pavement corner.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                for (int k = 0; k < 4; ++k) {
                    engine::GameObject* b = eng->CreateObject("Building");
                    // k % 2 and the integer k / 2 pick one of four corners: block (2, 1) with k =
                    // 3 gives x = 270, z = 170. Buildings 35 m wide start 12.5 m from the block's
                    // edge, which leaves streets 25 m wide for the bodies, rays and lanes below.
                    b->transform().SetPosition({i * 100.f + 30.f + (k % 2) * 40.f, 10.f,
                                                j * 100.f + 30.f + (k / 2) * 40.f});
                    b->AddComponent<physics::BoxCollider>(glm::vec3(35, 20, 35));
                }
                engine::GameObject* area = eng->CreateObject("Area");
                // BM_OverlapSphere filters on this layer number; change both together.
                area->SetLayer(10);
                area->transform().SetPosition({i * 100.f + 8.f, 1.f, j * 100.f + 8.f});
                area->AddComponent<physics::BoxCollider>(glm::vec3(6, 2, 6))->SetTrigger(true);
            }
        }
    }
    // The order matters: the engine goes while the store is still installed, then the global
    // pointer is cleared before prefs itself is destroyed.
    ~Town() {
        eng.reset();
        engine::Prefs::SetStore(nullptr);
    }
};

// Second argument 1: the ground is a plane rather than a box.
void BM_PhysicsStep(benchmark::State& state) {
    Town town(state.range(1) != 0);
    // People (kinematic capsules, walked by code) and loose dynamic things
    // (boxes and balls, some falling, most at rest), along the streets.
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> walkers;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = town.eng->CreateObject("Body");
        // Bodies fill a 10 by 10 grid of junctions, and each further hundred shifts 3 m along z so
        // that they do not start inside one another. Body 123 stands at x = 300 + 2 + 4 = 306, z =
        // 200 + 3 + 2 = 205.
        const float x = static_cast<float>(i % 10) * 100.f + 2.f + static_cast<float>(i % 7);
        const float z =
            static_cast<float>(i / 10 % 10) * 100.f + static_cast<float>(i / 100) * 3.f + 2.f;
        o->transform().SetPosition({x, i % 3 == 0 ? 0.f : 1.f + static_cast<float>(i % 5), z});
        if (i % 3 == 0) {
            o->SetLayer(9);
            // The centre is raised by half the height, so the capsule stands on its object's
            // position, which is at ground level for walkers.
            o->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f)->SetCenter({0, 0.9f, 0});
            o->AddComponent<physics::Rigidbody>()->SetKinematic(true);
            walkers.push_back(o);
        } else if (i % 3 == 1) {
            o->AddComponent<physics::BoxCollider>(glm::vec3(0.8f));
            o->AddComponent<physics::Rigidbody>();
        } else {
            o->AddComponent<physics::SphereCollider>(0.4f);
            o->AddComponent<physics::Rigidbody>();
        }
    }
    for (int i = 0; i < 100; ++i) town.world->Simulate(0.02f);  // let things settle
    for (auto _ : state) {
        for (std::size_t k = 0; k < walkers.size(); ++k) {
            glm::vec3 p = walkers[k]->transform().position();
            // 0.03 m per step of 0.02 s is a walk of 1.5 m/s, neighbours in the list going
            // opposite ways. Nobody turns round, so 1000 iterations carry a walker 30 m.
            p.z += (k % 2 ? 1.f : -1.f) * 0.03f;
            walkers[k]->transform().SetPosition(p);
        }
        // Steps the world directly, so the figure holds the physics and the moving of the walkers
        // but no engine frame.
        town.world->Simulate(0.02f);
    }
    state.counters["bodies"] = static_cast<double>(town.world->bodyCount());
}
BENCHMARK(BM_PhysicsStep)
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({600, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Town town;
    for (int i = 0; i < 60; ++i) town.world->Simulate(0.02f);  // the town has stood a while
    const float radius = static_cast<float>(state.range(0));
    float x = 0.f;
    std::size_t found = 0;
    for (auto _ : state) {
        // The centre moves along the town's diagonal, so successive queries meet different
        // surroundings: 13, 26 and so on to 910, then back to 50.
        x = x > 900.f ? 50.f : x + 13.f;
        auto hits = town.world->OverlapSphere({x, 0, x}, radius, physics::LayerBit(10));
        // Overwritten by each query, so the counter shows the last one's count, not an average.
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = static_cast<double>(found);
}
// The pedestrian spawner's 35 m and the police search's 300 m.
BENCHMARK(BM_OverlapSphere)->Arg(35)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Town town;
    for (int i = 0; i < 60; ++i) town.world->Simulate(0.02f);
    physics::RaycastHit hit;
    float x = 0.f;
    for (auto _ : state) {
        // The sweep mixes hits and misses: at x = 17 the ray meets a building at z = 12.5, while
        // at x = 102 it runs down a street between the buildings. At height 1 and level, it never
        // reaches the ground.
        x = x > 900.f ? 5.f : x + 17.f;
        benchmark::DoNotOptimize(town.world->Raycast({x, 1, 0}, {0, 0, 1}, hit, 100.f));
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_AIVehiclesStep(benchmark::State& state) {
    Town town(state.range(1) != 0);
    auto& lanes = town.eng->Service<packages::LaneNetwork>();
    for (int i = 0; i <= 10; ++i) {
        const float c = static_cast<float>(i) * 100.f;
        // Two opposite lanes, 3 m either side of the street's middle. Their ends are 6 m apart,
        // within the 10 passed to ConnectEnds, while the next street's nearest lane is 94 m away.
        lanes.AddLane({{c + 3.f, 0, 0}, {c + 3.f, 0, 1000}}, 50);
        lanes.AddLane({{c - 3.f, 0, 1000}, {c - 3.f, 0, 0}}, 50);
    }
    lanes.ConnectEnds(10.f);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        town.eng->Objects().BeginBuild();
        engine::GameObject* car = town.eng->CreateObject("Car");
        // Cars start in the lanes that run towards +z, one per street, then in further rows 40 m
        // apart. Car 25 stands at x = 303, z = 20 + 2 * 40 = 100.
        car->transform().SetPosition({static_cast<float>(i % 11) * 100.f + 3.f, 0.1f,
                                      20.f + static_cast<float>(i / 11) * 40.f});
        // Centred at 0.9 and 1 m high, the body's underside is 0.4 m above the car's origin, which
        // leaves room for the wheels.
        car->AddComponent<physics::BoxCollider>(glm::vec3(1.8f, 1.0f, 4.2f))
            ->SetCenter({0, 0.9f, 0});
        car->AddComponent<physics::Rigidbody>()->SetMass(1200.f);
        car->AddComponent<packages::VehiclePhysics>();
        car->AddComponent<packages::AIVehicle>();
        town.eng->Objects().EndBuild();
    }
    // The first frames, in which the new objects start up, are stepped untimed.
    for (int i = 0; i < 60; ++i) town.eng->Step();
    for (auto _ : state) town.eng->Step();
    state.counters["cars"] = n;
}
// One frame of the engine (a fixed step in most frames), cars driving.
BENCHMARK(BM_AIVehiclesStep)
    ->Args({20, 0})
    ->Args({60, 0})
    ->Args({20, 1})
    ->Args({60, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
