/*
 * Checks the driving model itself, with no AI: settling, throttle, brake, steering, reverse, and
 * falling asleep at rest. The parameterised tests run once as a car and once as a bike, and the
 * rest use the fixture directly with a car. Input set through SetInput() as throttle, brake and
 * steering stays in force until it is replaced, so tests set it once and step. Speed is signed,
 * negative in reverse.
 */
#include "platform/packages/vehicles/VehiclePhysics.h"

#include "platform/packages/vehicles/VehicleFixture.h"

namespace {

class VehiclePhysicsTest : public VehicleFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(VehiclePhysicsTest, SettlesOnItsWheels) {
    engine::GameObject* car = Car("Car", {0, 0.2f, 0}, 0.f, GetParam());
    StepSeconds(2);
    // The bike is held to four wheels as well, so the model gives both the same wheel count.
    EXPECT_EQ(Physics(car).wheelsOnGround(), 4);
    EXPECT_NEAR(car->transform().position().y, 0.f, 0.15f);
    EXPECT_NEAR(car->transform().up().y, 1.f, 1e-3f);
    EXPECT_NEAR(Physics(car).speedKmh(), 0.f, 0.5f);
}

TEST_P(VehiclePhysicsTest, AcceleratesAlongItsHeadingAndBrakesToAStop) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0}, 0.f, GetParam());
    StepSeconds(1);
    Physics(car).SetInput(1.f, 0.f, 0.f);
    StepSeconds(3);
    const float after3 = Physics(car).speedKmh();
    StepSeconds(3);
    EXPECT_GT(after3, 20.f);
    EXPECT_GT(Physics(car).speedKmh(), after3);
    EXPECT_GT(car->transform().position().z, 20.f);
    EXPECT_NEAR(car->transform().position().x, 0.f, 1.f);

    Physics(car).SetInput(0.f, 1.f, 0.f);
    // Taken as an absolute value because speed is signed: a car rolling backwards fast would
    // otherwise pass as stopped.
    EXPECT_TRUE(StepUntil([&] { return std::abs(Physics(car).speedKmh()) < 0.5f; }, 8));
    EXPECT_NEAR(car->transform().up().y, 1.f, 0.01f);
}

TEST_P(VehiclePhysicsTest, SteeringRightTurnsItRight) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0}, 0.f, GetParam());
    StepSeconds(1);
    Physics(car).SetInput(0.6f, 0.f, 1.f);
    // Less than half a circle, for the car and the tighter-turning bike.
    StepSeconds(2);
    EXPECT_GT(car->transform().position().x, 1.f);
    const float yaw = car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 20.f);
    // Past half a turn, x and yaw would no longer tell a right turn from a left one, so the run is
    // kept short enough to stay below 180.
    EXPECT_LT(yaw, 180.f);
    EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST_P(VehiclePhysicsTest, ReversesWhenThrottleIsBelowZero) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0}, 90.f, GetParam());
    StepSeconds(1);
    Physics(car).SetInput(-1.f, 0.f, 0.f);
    StepSeconds(3);
    EXPECT_LT(Physics(car).speedKmh(), -5.f);
    EXPECT_GE(Physics(car).speedKmh(), -Physics(car).maxReverseKmh - 2.f);
    // With a yaw of 90 the car faces +x, so reversing takes it towards negative x.
    EXPECT_LT(car->transform().position().x, -2.f);
}

// Bool() yields false and true, and the naming function turns them into the suffixes Car and Bike
// in the test names.
INSTANTIATE_TEST_SUITE_P(CarAndBike, VehiclePhysicsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bike" : "Car";
                         });

TEST_F(VehicleFixture, TimeScaleZeroHoldsACarInMotion) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    StepSeconds(1);
    Physics(car).SetInput(1.f, 0.f, 0.f);
    StepSeconds(2);
    const glm::vec3 at = car->transform().position();
    eng->Time().SetTimeScale(0.f);
    StepSeconds(2);
    EXPECT_EQ(car->transform().position(), at);
    eng->Time().SetTimeScale(1.f);
    StepSeconds(0.5);
    // The throttle is not set again. The car goes on with the input and the speed it had, covering
    // over a metre in half a second.
    EXPECT_GT(car->transform().position().z, at.z + 1.f);
}

TEST_F(VehicleFixture, ATriggerVolumeUnderTheWheelsIsNoGround) {
    engine::GameObject* water = eng->CreateObject("Water");
    water->transform().SetPosition({0, 1, 0});
    // The volume fills y = 0 to 2 around the car. Were it taken for ground, the wheels would find
    // a surface above the real one and the car would not rest near 0.
    water->AddComponent<physics::BoxCollider>(glm::vec3(20, 2, 20))->SetTrigger(true);
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    StepSeconds(2);
    EXPECT_NEAR(car->transform().position().y, 0.f, 0.15f);
}

// A car left at rest sleeps: it stays exactly where it stopped, and its
// wheels cast no rays until something wakes it.
TEST_F(VehicleFixture, AParkedCarSleepsWhereItStoodUntilDriven) {
    engine::GameObject* car = Car("Car", {0, 0.1f, 0});
    EXPECT_TRUE(StepUntil([&] { return Physics(car).asleep(); }, 6));
    const glm::vec3 at = car->transform().position();
    const glm::quat pose = car->transform().rotation();
    StepSeconds(20);
    EXPECT_TRUE(Physics(car).asleep());
    // Compared exactly over 20 s, since even tiny solver movement would show that the body was
    // still being simulated.
    EXPECT_EQ(car->transform().position(), at);
    EXPECT_EQ(car->transform().rotation(), pose);
    EXPECT_NEAR(at.y, 0.f, 0.15f);
    EXPECT_EQ(Physics(car).wheelsOnGround(), 4);

    // A held brake leaves it asleep; throttle drives it off.
    Physics(car).SetInput(0.f, 1.f, 0.f);
    StepSeconds(1);
    EXPECT_TRUE(Physics(car).asleep());
    Physics(car).SetInput(1.f, 0.f, 0.f);
    StepSeconds(2);
    EXPECT_FALSE(Physics(car).asleep());
    EXPECT_GT(car->transform().position().z, at.z + 2.f);
}

TEST_F(VehicleFixture, ASleepingCarWakesWhenSteeredOrHit) {
    engine::GameObject* parked = Car("Parked", {0, 0.1f, 0});
    EXPECT_TRUE(StepUntil([&] { return Physics(parked).asleep(); }, 6));
    // The brake alone leaves a sleeping car asleep, so it is the steering that wakes it here.
    Physics(parked).SetInput(0.f, 1.f, 1.f);
    StepFrames(2);
    EXPECT_FALSE(Physics(parked).asleep());
    // Released so that it can fall asleep again, this time for the collision. Its resting place is
    // read afresh below, as being awake may have shifted it.
    Physics(parked).SetInput(0.f, 0.f, 0.f);
    EXPECT_TRUE(StepUntil([&] { return Physics(parked).asleep(); }, 8));
    const glm::vec3 at = parked->transform().position();

    // Another car runs into its tail.
    engine::GameObject* other = Car("Other", {0, 0.1f, -30.f});
    // Full throttle from 30 m back along +z, straight at the parked car, whose tail is at about z
    // = -2.1.
    Physics(other).SetInput(1.f, 0.f, 0.f);
    EXPECT_TRUE(
        StepUntil([&] { return glm::length(parked->transform().position() - at) > 0.3f; }, 10));
    EXPECT_FALSE(Physics(parked).asleep());
}

}  // namespace
