/*
 * Runs lane-following traffic vehicles round a square of streets and checks their speed, spacing,
 * activation and death. The fixture lays the lanes in the engine's shared LaneNetwork before a
 * vehicle exists, and Vehicle() then builds each one with its hooks already attached. Vehicles
 * join the traffic when their object becomes active and are counted by TrafficSystem until they
 * are deactivated. The hooks append to one shared list, so the order of events across vehicles can
 * be compared.
 */
#include "platform/packages/traffic/TrafficVehicle.h"

#include "platform/packages/Health.h"
#include "platform/packages/traffic/TrafficSystem.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

namespace {

using packages::TrafficVehicle;

class TrafficVehicleTest : public EngineTest {
  protected:
    TrafficVehicleTest() {
        // A block of one-way streets, 100 m a side, anticlockwise, 36 km/h.
        auto& lanes = eng->Service<packages::LaneNetwork>();
        lanes.AddLane({{0, 0, 0}, {100, 0, 0}}, 36);
        lanes.AddLane({{100, 0, 0}, {100, 0, 100}}, 36);
        lanes.AddLane({{100, 0, 100}, {0, 0, 100}}, 36);
        lanes.AddLane({{0, 0, 100}, {0, 0, 0}}, 36);
        // Joins lanes whose ends meet, which is what lets a vehicle carry on from one street to
        // the next at a corner.
        lanes.ConnectEnds();
    }
    // The hooks outlive the engine's last calls, which land in them.
    ~TrafficVehicleTest() override { eng.reset(); }

    TrafficVehicle* Vehicle(const std::string& name, glm::vec3 at) {
        // The hooks are added before EndBuild, so the initialised and activated events of the
        // first activation are heard as well.
        eng->Objects().BeginBuild();
        engine::GameObject* o = eng->CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<physics::BoxCollider>(glm::vec3(1.8f, 1.4f, 4.2f))->SetCenter({0, 0.8f, 0});
        o->AddComponent<physics::Rigidbody>();
        o->AddComponent<packages::Health>();
        auto* v = o->AddComponent<TrafficVehicle>();
        v->OnInitialised.Add([this, name] { hooks.push_back(name + " initialised"); });
        v->OnActivated.Add([this, name] { hooks.push_back(name + " activated"); });
        v->OnDeactivated.Add([this, name] { hooks.push_back(name + " deactivated"); });
        eng->Objects().EndBuild();
        return v;
    }
    packages::TrafficSystem& traffic() { return eng->Service<packages::TrafficSystem>(); }
    std::vector<std::string> hooks;
};

TEST_F(TrafficVehicleTest, FollowsTheLanesAtTheirLimitRoundTheBlock) {
    TrafficVehicle* v = Vehicle("Taxi", {10, 0, 0});
    // Vehicle() adds a plain Rigidbody and never makes it kinematic, so the TrafficVehicle has
    // done it. There is no ground in this fixture for a falling body to land on.
    EXPECT_TRUE(v->rb->isKinematic());
    StepSeconds(8);
    EXPECT_NEAR(v->speedKmh(), 36.f, 0.5f);
    // 36 km/h is 10 m/s, so 8 s from x = 10 would reach 90 at full speed. The looser bound leaves
    // room for pulling away.
    EXPECT_GT(v->transform().position().x, 60.f);
    EXPECT_NEAR(v->transform().position().z, 0.f, 0.01f);
    EXPECT_NEAR(v->transform().eulerAngles().y, 90.f, 0.5f);
    StepSeconds(10);
    // Round the corner and up the east side.
    EXPECT_NEAR(v->transform().position().x, 100.f, 0.5f);
    // After 18 s it has covered at most 180 m: 90 to the corner and 90 up the east side. So it
    // cannot have reached the next corner, and x stays near 100.
    EXPECT_GT(v->transform().position().z, 20.f);
}

TEST_F(TrafficVehicleTest, KeepsItsDistanceBehindAStoppedVehicle) {
    engine::GameObject* crash = eng->CreateObject("Crash");
    crash->transform().SetPosition({60, 1, 0});
    crash->AddComponent<physics::BoxCollider>(glm::vec3(2, 2, 2));
    TrafficVehicle* v = Vehicle("Taxi", {0, 0, 0});
    StepSeconds(15);
    EXPECT_NEAR(v->speedKmh(), 0.f, 0.1f);
    const float front = v->transform().position().x;
    // The obstacle is 2 m wide around x = 60, so its near face is at 59. The band is measured from
    // the vehicle's position, from 2 m short of the gap to 0.5 m inside it.
    EXPECT_LT(front, 59.f - v->gap + 0.5f);
    EXPECT_GT(front, 59.f - v->gap - 2.f);
    crash->SetActive(false);
    StepSeconds(3);
    EXPECT_GT(v->speedKmh(), 20.f);
}

// Its look ahead passes through what it carries: a rider whose box reaches
// past the bonnet does not stop it.
TEST_F(TrafficVehicleTest, LooksPastWhatItCarries) {
    TrafficVehicle* v = Vehicle("Bike", {10, 0, 0});
    engine::GameObject* rider = eng->CreateObject("Rider", &v->gameObject());
    // The rider's box runs from 2.5 to 3.5 m ahead of the bike's origin, while the bike's own ends
    // at 2.1. It is a child of the bike, and that sets it apart from an obstacle.
    rider->transform().SetLocalPosition({0, 0.8f, 3.f});
    rider->AddComponent<physics::BoxCollider>(glm::vec3(0.6f, 1.6f, 1.f));
    StepSeconds(8);
    EXPECT_NEAR(v->speedKmh(), 36.f, 0.5f);
}

TEST_F(TrafficVehicleTest, LeavesTheTrafficAndJoinsTheNearestLaneWhenBack) {
    TrafficVehicle* v = Vehicle("Taxi", {10, 0, 0});
    Vehicle("Bus", {0, 0, 50});
    StepSeconds(1);
    EXPECT_EQ(traffic().activeCount(), 2);
    traffic().Deactivate(v);
    EXPECT_FALSE(v->gameObject().activeSelf());
    EXPECT_EQ(traffic().activeCount(), 1);
    const glm::vec3 left = v->transform().position();
    StepSeconds(2);
    EXPECT_EQ(v->transform().position(), left);

    // Put back beside the north street, facing anywhere.
    v->transform().SetPosition({50, 0, 102});
    v->gameObject().SetActive(true);
    // Activating the object is enough to rejoin; the count goes up before a step has run.
    EXPECT_EQ(traffic().activeCount(), 2);
    StepSeconds(3);
    EXPECT_NEAR(v->transform().position().z, 100.f, 0.01f);
    EXPECT_LT(v->transform().position().x, 48.f);  // westward, the street's way
    // Initialised appears once per vehicle although the taxi is activated twice: coming back
    // repeats only the activation.
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"Taxi initialised", "Taxi activated", "Bus initialised",
                                        "Bus activated", "Taxi deactivated", "Taxi activated"}));
}

TEST_F(TrafficVehicleTest, ADeadVehicleStopsAndTellsOnce) {
    TrafficVehicle* v = Vehicle("Taxi", {10, 0, 0});
    int told = 0;
    TrafficVehicle* who = nullptr;
    v->onDead.Subscribe([&](TrafficVehicle& t) {
        ++told;
        who = &t;
    });
    StepSeconds(3);
    v->HealthController->Damage(1000.f);
    // The second blow lands on a vehicle that is already dead and must not raise onDead again, so
    // told stays at 1.
    v->HealthController->Damage(1000.f);
    const glm::vec3 at = v->transform().position();
    StepSeconds(2);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(who, v);
    EXPECT_TRUE(v->dead());
    EXPECT_FALSE(v->inTraffic());
    EXPECT_EQ(v->transform().position(), at);

    // Back again later, whole.
    v->LeaveTraffic();
    // Activation is what revives it. The dead flag and the health are both reset by the next
    // lines, before time moves on.
    v->gameObject().SetActive(true);
    EXPECT_FALSE(v->dead());
    EXPECT_FALSE(v->HealthController->isDead());
    StepSeconds(2);
    EXPECT_GT(v->speedKmh(), 5.f);
}

TEST_F(TrafficVehicleTest, TimeScaleZeroHoldsTheTraffic) {
    TrafficVehicle* v = Vehicle("Taxi", {10, 0, 0});
    StepSeconds(2);
    eng->Time().SetTimeScale(0.f);
    const glm::vec3 at = v->transform().position();
    StepSeconds(2);
    // Exact equality is meant: with time stopped the vehicle may not creep by even a rounding
    // error.
    EXPECT_EQ(v->transform().position(), at);
}

}  // namespace
