/*
 * Runs one busy scene twice in separate engines and requires identical results, so that anything
 * depending on memory addresses, leftover state or unordered iteration shows up. RunStreet()
 * builds the street, steps it for 20 s and returns the position and angles of each watched object.
 * Objects are created and recorded in a fixed order, which lets the two lists be compared index by
 * index. The scene mixes bodies moved by physics, by the AI and by the traffic so that they can
 * affect one another.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/packages/traffic/TrafficVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// A small street: falling crates, strolling pedestrians, AI cars and
// traffic on a loop of lanes, all colliding. Run twice, it must come out the
// same to the last bit.
std::vector<glm::vec3> RunStreet() {
    // Declared outside the inner block so that it outlives the engine. Each run gets a fresh
    // store, so nothing saved in the first can reach the second.
    engine::MemoryPreferenceStore prefs;
    engine::Prefs::SetStore(&prefs);
    std::vector<glm::vec3> out;
    {
        // Both runs get the same options, with a fixed step of 1/60 s, so the machine's own speed
        // plays no part.
        engine::Engine e(engine::Engine::Options{1.0 / 60.0, 7, 0.5});
        engine::GameObject* ground = e.CreateObject("Ground");
        // The slab spans -100 to 200 on both axes with its top at y = 0, which covers the whole
        // lane loop with room to spare.
        ground->transform().SetPosition({50, -0.5f, 50});
        ground->AddComponent<physics::BoxCollider>(glm::vec3(300, 1, 300));
        auto& lanes = e.Service<packages::LaneNetwork>();
        lanes.AddLane({{0, 0, 0}, {100, 0, 0}}, 40);
        lanes.AddLane({{100, 0, 0}, {100, 0, 100}}, 40);
        lanes.AddLane({{100, 0, 100}, {0, 0, 100}}, 40);
        lanes.AddLane({{0, 0, 100}, {0, 0, 0}}, 40);
        lanes.ConnectEnds();
        nav::NavGeometry walk;
        // The walkable square stops 10 m inside the lanes, and the four waypoints below lie within
        // it.
        walk.AddQuad({10, 10}, {90, 90}, 0);
        e.Service<nav::NavMeshService>().Build(walk);
        auto* area = e.CreateObject("Area")->AddComponent<packages::WaypointArea>();
        area->waypoints = {{20, 0, 20}, {80, 0, 30}, {50, 0, 80}, {30, 0, 60}};
        std::vector<engine::GameObject*> watched;
        for (int i = 0; i < 12; ++i) {
            engine::GameObject* crate = e.CreateObject("Crate");
            // Four columns of three: crate 5, for example, starts at x = 3 and y = 8, above crate
            // 1 at y = 4. They are 0.8 wide and 1 m apart, so they start clear of each other and
            // then pile up beside the west street.
            crate->transform().SetPosition(
                {2.f + static_cast<float>(i % 4), 3.f + static_cast<float>(i), 50.f});
            crate->AddComponent<physics::BoxCollider>(glm::vec3(0.8f));
            crate->AddComponent<physics::Rigidbody>();
            watched.push_back(crate);
        }
        for (int i = 0; i < 6; ++i) {
            // The brain gets its area before EndBuild, so it already has somewhere to go when it
            // is first enabled.
            e.Objects().BeginBuild();
            engine::GameObject* ped = e.CreateObject("Ped");
            ped->transform().SetPosition({20.f + 8.f * static_cast<float>(i), 0, 40});
            ped->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f)->SetCenter({0, 0.9f, 0});
            ped->AddComponent<physics::Rigidbody>()->SetKinematic(true);
            ped->AddComponent<packages::Health>();
            ped->AddComponent<packages::CharacterBrain>()->SetWaypointArea(area);
            e.Objects().EndBuild();
            watched.push_back(ped);
        }
        for (int i = 0; i < 3; ++i) {
            e.Objects().BeginBuild();
            engine::GameObject* car = e.CreateObject("Car");
            // Cars start at x = 10, 40 and 70 on the south street, facing along it. The taxis take
            // the west street at z = 15, 45 and 75.
            car->transform().SetPosition({10.f + 30.f * static_cast<float>(i), 0.1f, 0});
            car->transform().SetEulerAngles({0, 90, 0});
            car->AddComponent<physics::BoxCollider>(glm::vec3(1.8f, 1.f, 4.2f))
                ->SetCenter({0, 0.9f, 0});
            car->AddComponent<physics::Rigidbody>()->SetMass(1200.f);
            car->AddComponent<packages::VehiclePhysics>();
            car->AddComponent<packages::AIVehicle>();
            e.Objects().EndBuild();
            watched.push_back(car);
            e.Objects().BeginBuild();
            engine::GameObject* taxi = e.CreateObject("Taxi");
            taxi->transform().SetPosition({0, 0, 15.f + 30.f * static_cast<float>(i)});
            taxi->AddComponent<physics::BoxCollider>(glm::vec3(1.8f, 1.4f, 4.2f))
                ->SetCenter({0, 0.8f, 0});
            taxi->AddComponent<physics::Rigidbody>();
            taxi->AddComponent<packages::TrafficVehicle>();
            e.Objects().EndBuild();
            watched.push_back(taxi);
        }
        // 1200 steps, long enough for a small difference early on to grow until it is visible.
        e.StepSeconds(20);
        // 12 crates, 6 pedestrians, 3 cars and 3 taxis make 24 objects and so 48 values.
        for (engine::GameObject* o : watched) {
            out.push_back(o->transform().position());
            out.push_back(o->transform().eulerAngles());
        }
    }
    // Cleared only after the block has destroyed the engine, and before prefs goes out of scope,
    // so the global pointer is not left dangling.
    engine::Prefs::SetStore(nullptr);
    return out;
}

TEST(PhysicsDeterminismTest, TheSameStreetRunsTheSameTwice) {
    const std::vector<glm::vec3> a = RunStreet();
    const std::vector<glm::vec3> b = RunStreet();
    // An assertion that ends the test, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact comparison, with no tolerance: a nearly equal result is already a failure here.
        // The index tells which object differs: value 2n is the position of object n, and 2n + 1
        // its angles.
        EXPECT_EQ(a[i], b[i]) << "value " << i;
    }
    // And something did happen.
    EXPECT_NE(a.back(), glm::vec3(0, 0, 15.f + 60.f));
}

}  // namespace
