/*
 * Drives physical cars by AI along lanes and to a chosen point, and checks how the status decides
 * who is at the wheel. Each test lays its lanes, takes a car from the vehicle fixture and gives it
 * an AIVehicle through Driver(), which also sets the status. The tests step time and read position
 * and speed, since the AI acts through the car's physics and the results are only approximate.
 * Player input and a route can both move a car in the player status, the route first and the input
 * once it has ended.
 */
#include "platform/packages/vehicles/AIVehicle.h"

#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/VehicleFixture.h"

namespace {

using packages::AIVehicle;
using packages::LaneNetwork;

class AIVehicleTest : public VehicleFixture {
  protected:
    AIVehicle* Driver(engine::GameObject* car, int status = AIVehicle::kAIDriving) {
        auto* ai = car->AddComponent<AIVehicle>();
        ai->SetStatus(status);
        return ai;
    }
    // A block of four one-way streets, 120 m a side, driven anticlockwise.
    void Block(float limit = 40.f) {
        auto& lanes = eng->Service<LaneNetwork>();
        lanes.AddLane({{0, 0, 0}, {120, 0, 0}}, limit);
        lanes.AddLane({{120, 0, 0}, {120, 0, 120}}, limit);
        lanes.AddLane({{120, 0, 120}, {0, 0, 120}}, limit);
        lanes.AddLane({{0, 0, 120}, {0, 0, 0}}, limit);
        lanes.ConnectEnds();
    }
    // Distance to the nearest of the four street lines. At (60, 118), dx is 60 and dz is 2, so the
    // result is 2.
    static float OffLane(glm::vec3 p) {
        const float dx = std::min(std::abs(p.x), std::abs(p.x - 120.f));
        const float dz = std::min(std::abs(p.z), std::abs(p.z - 120.f));
        return std::min(dx, dz);
    }
};

TEST_F(AIVehicleTest, DrivesALaneAtItsSpeedLimit) {
    eng->Service<LaneNetwork>().AddLane({{0, 0, 0}, {0, 0, 600}}, 36.f);
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    Driver(car);
    StepSeconds(12);
    EXPECT_NEAR(Physics(car).speedKmh(), 36.f, 3.f);
    EXPECT_NEAR(car->transform().position().x, 0.f, 0.5f);
    // At 10 m/s, 12 s gives 120 m at most; 80 leaves room for the start.
    EXPECT_GT(car->transform().position().z, 80.f);
}

TEST_F(AIVehicleTest, GoesRoundTheBlockStayingOnItsLanes) {
    Block();
    engine::GameObject* car = Car("Car", {10, 0.1f, 0}, 90.f);
    Driver(car);
    bool corners[4] = {false, false, false, false};
    float worst = 0.f;
    // One lap is 480 m, about 43 s at 40 km/h, so 70 s leaves time to slow for the corners.
    for (int s = 0; s < 70; ++s) {
        StepSeconds(1);
        const glm::vec3 p = car->transform().position();
        worst = std::max(worst, OffLane(p));
        if (p.x > 110 && p.z < 10) corners[0] = true;
        if (p.x > 110 && p.z > 110) corners[1] = true;
        if (p.x < 10 && p.z > 110) corners[2] = true;
        // The car starts beside this corner, so the first seconds are left out. Otherwise setting
        // off could count as having come round.
        if (s > 10 && p.x < 10 && p.z < 10) corners[3] = true;
    }
    EXPECT_LT(worst, 3.f);
    for (bool c : corners) EXPECT_TRUE(c);
    EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST_F(AIVehicleTest, BrakesForWhatStandsAhead) {
    eng->Service<LaneNetwork>().AddLane({{0, 0, 0}, {0, 0, 600}}, 50.f);
    engine::GameObject* wall = eng->CreateObject("Truck");
    wall->transform().SetPosition({0, 1, 60});
    wall->AddComponent<physics::BoxCollider>(glm::vec3(3, 2, 6));
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    Driver(car);
    StepSeconds(20);
    EXPECT_NEAR(Physics(car).speedKmh(), 0.f, 1.f);
    // The truck's near face is at 57 and the car reaches 2.1 m ahead of its centre, so a centre
    // below 54.9 means they have not touched. The lower bound of 40 rules out stopping far too
    // early.
    EXPECT_LT(car->transform().position().z, 60.f - 3.f - 2.1f);
    EXPECT_GT(car->transform().position().z, 40.f);
}

TEST_F(AIVehicleTest, EmptyItStaysAndThePlayerDrivesItWithHisInputs) {
    eng->Service<LaneNetwork>().AddLane({{0, 0, 0}, {0, 0, 600}}, 50.f);
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    AIVehicle* ai = Driver(car, AIVehicle::kEmptyEngineOn);
    StepSeconds(4);
    // The lane runs right under the car, yet with the empty status it is not followed.
    EXPECT_NEAR(car->transform().position().z, 0.f, 0.3f);
    ai->SetStatus(AIVehicle::kPlayerDriving);
    ai->SetPlayerInput(1.f, 0.f, 0.f);
    StepSeconds(4);
    EXPECT_GT(car->transform().position().z, 10.f);
    ai->SetStatus(7);
    // An unknown status is logged and the current one kept, so a bad value does not take the car
    // from its driver.
    EXPECT_EQ(ai->status(), AIVehicle::kPlayerDriving);
    EXPECT_TRUE(Logged("AIVehicle on 'Car' refused status 7"));
}

TEST_F(AIVehicleTest, EnablingItInAIModeAsksForADriver) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    int asked = 0;
    eng->Objects().BeginBuild();
    AIVehicle* ai = Driver(car);
    // Added inside the build, before the component is enabled at EndBuild; otherwise the first
    // request would go unheard.
    ai->OnEnabledInAIMode.Add([&] { ++asked; });
    eng->Objects().EndBuild();
    EXPECT_EQ(asked, 1);
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_EQ(asked, 2);
    ai->SetStatus(AIVehicle::kEmptyEngineOn);
    car->SetActive(false);
    car->SetActive(true);
    // Enabled again, but empty, so the count stays at 2.
    EXPECT_EQ(asked, 2);
}

TEST_F(AIVehicleTest, DrivesARouteToAPointAndStopsThere) {
    Block();
    engine::GameObject* car = Car("Car", {10, 0.1f, 0}, 90.f);
    AIVehicle* ai = Driver(car, AIVehicle::kPlayerDriving);
    // The point lies 1 m off the street, and the car is expected to stop on the lane at z = 120.
    // From x = 10 the way is 110 + 120 + 60 = 290 m, about 26 s at the limit.
    ASSERT_TRUE(ai->DriveTo({60, 0, 121}));
    ASSERT_TRUE(StepUntil([&] { return ai->arrived(); }, 60));
    StepSeconds(3);
    const glm::vec3 p = car->transform().position();
    EXPECT_NEAR(p.x, 60.f, 4.f);
    EXPECT_NEAR(p.z, 120.f, 2.f);
    EXPECT_NEAR(Physics(car).speedKmh(), 0.f, 1.f);
    EXPECT_FALSE(ai->hasRoute());
    EXPECT_EQ(ai->status(), AIVehicle::kPlayerDriving);
    // With the route finished, the pedals answer to the player again without a change of status.
    ai->SetPlayerInput(1.f, 0.f, 0.f);
    StepSeconds(2);
    EXPECT_GT(Physics(car).speedKmh(), 5.f);
}

}  // namespace
