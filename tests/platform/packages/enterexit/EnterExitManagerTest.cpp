/*
 * Tests a player getting into and out of a vehicle, and what that does to the car's AI status, its
 * follow camera and the player object. The fixture wires up one player and one car with an empty
 * running engine, and the tests go through the manager, either by Interact() on the player's
 * chosen target or by GetIn() and GetOut() directly. While he is inside, the player object is
 * inactive but moves with the car. The results are read from both sides, the player's component
 * and the vehicle's.
 */
#include "platform/packages/enterexit/EnterExitManager.h"

#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/CarCamera.h"
#include "platform/packages/vehicles/VehicleFixture.h"
#include "platform/packages/vehicles/VehicleInput.h"
#include "platform/physics/CapsuleCollider.h"

namespace {

using packages::AIVehicle;
using packages::EnterExitManager;
using packages::EnterExitPlayer;
using packages::EnterExitVehicle;

class EnterExitManagerTest : public VehicleFixture {
  protected:
    EnterExitManagerTest() {
        player = eng->CreateObject("Player");
        player->transform().SetPosition({-3, 0, 0});
        // A 1.8 m capsule centred at 0.9 puts its bottom at the object's origin, so the player's
        // position is where his feet are.
        player->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f)->SetCenter({0, 0.9f, 0});
        swap = player->AddComponent<EnterExitPlayer>();

        car = Car("Twin", {0, 0.1f, 0});
        // Car() has already closed its own build, so a second one groups these additions. Enabling
        // waits for EndBuild, and by then the status and the follow camera are set.
        eng->Objects().BeginBuild();
        ai = car->AddComponent<AIVehicle>();
        ai->SetStatus(AIVehicle::kEmptyEngineOn);
        car->AddComponent<packages::VehicleInput>();
        twin = car->AddComponent<EnterExitVehicle>();
        camera = eng->CreateObject("CarCamera")->AddComponent<packages::CarCamera>();
        // Starts disabled so that a later enabled() can only come from getting in.
        camera->SetEnabled(false);
        twin->followCamera = camera;
        eng->Objects().EndBuild();

        manager = eng->CreateObject("Manager")->AddComponent<EnterExitManager>();
        StepSeconds(1);
    }
    engine::GameObject* player;
    EnterExitPlayer* swap;
    engine::GameObject* car;
    AIVehicle* ai;
    EnterExitVehicle* twin;
    packages::CarCamera* camera;
    EnterExitManager* manager;
};

TEST_F(EnterExitManagerTest, GetsInToTheTargetVehicleAndDrivesIt) {
    manager->Interact();  // no target: nothing
    EXPECT_FALSE(swap->isInVehicle());
    EXPECT_TRUE(player->activeSelf());

    swap->SetTargetVehicle(twin);
    manager->Interact();
    EXPECT_TRUE(swap->isInVehicle());
    EXPECT_EQ(swap->currentVehicle(), twin);
    EXPECT_EQ(twin->driver(), player);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(ai->status(), AIVehicle::kPlayerDriving);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->target.get(), car);

    eng->Service<packages::VirtualAxes>().SetAxis("Vertical", 1.f);
    StepSeconds(3);
    eng->Service<packages::VirtualAxes>().SetAxis("Vertical", 0.f);
    // The car starts at z = 0 with no yaw, so driving forward raises z, and "behind" in the camera
    // checks means a smaller z.
    EXPECT_GT(car->transform().position().z, 8.f);
    // He rides along, and the camera sits behind and above.
    EXPECT_NEAR(player->transform().position().z, car->transform().position().z, 0.01f);
    EXPECT_LT(camera->transform().position().z, car->transform().position().z - 5.f);
    EXPECT_GT(camera->transform().position().y, car->transform().position().y + 2.f);
    EXPECT_GT(camera->transform().forward().z, 0.9f);
}

TEST_F(EnterExitManagerTest, GetsOutBesideTheVehicleWithItsHeadingAndLeavesItRunning) {
    swap->SetTargetVehicle(twin);
    manager->Interact();
    // Turned while he is inside, so the exit spot and his heading must come from the car's pose
    // now and not from where he got in.
    car->transform().SetEulerAngles({0, 90, 0});
    StepSeconds(1);
    EXPECT_TRUE(manager->GetOut());
    EXPECT_FALSE(swap->isInVehicle());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(twin->occupied());
    EXPECT_EQ(ai->status(), AIVehicle::kEmptyEngineOn);
    EXPECT_FALSE(camera->enabled());
    // Facing east, the car's left is north.
    const glm::vec3 p = player->transform().position();
    EXPECT_NEAR(p.z - car->transform().position().z, 2.f, 0.1f);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.f, 0.5f);
    EXPECT_NEAR(player->transform().up().y, 1.f, 1e-4f);
    // Nobody is inside any more, so a second exit reports false.
    EXPECT_FALSE(manager->GetOut());
}

TEST_F(EnterExitManagerTest, AParkedCarThatFellAsleepWakesWhenHeGetsIn) {
    auto& physics = *car->GetComponent<packages::VehiclePhysics>();
    // The fixture's one-second settle is not enough to count on sleep, so this steps until the
    // body reports it, within a limit.
    ASSERT_TRUE(StepUntil([&] { return physics.asleep(); }, 6));
    const glm::vec3 at = car->transform().position();
    swap->SetTargetVehicle(twin);
    manager->Interact();
    // Read with no step in between: getting in wakes the car itself, not some later frame.
    EXPECT_FALSE(physics.asleep());
    // Awake with no one at the pedals, it stays where it was parked.
    StepSeconds(1);
    EXPECT_NEAR(glm::length(car->transform().position() - at), 0.f, 0.01f);
}

TEST_F(EnterExitManagerTest, AnOccupiedOrHiddenVehicleIsRefused) {
    car->SetActive(false);
    // GetIn() takes the vehicle directly, so no target is needed. The first refusal is for an
    // inactive car, the last for one that already has a driver, even though that driver is the
    // same player.
    EXPECT_FALSE(manager->GetIn(*twin));
    car->SetActive(true);
    ASSERT_TRUE(manager->GetIn(*twin));
    EXPECT_FALSE(manager->GetIn(*twin));
}

TEST_F(EnterExitManagerTest, AVehicleThatGoesAwayWithHimLetsHimOutWhereItWas) {
    ASSERT_TRUE(manager->GetIn(*twin));
    StepSeconds(0.5);
    // Taken before the car is destroyed, because twin must not be read after that.
    const glm::vec3 seat = twin->SeatPosition();
    eng->Objects().Destroy(car);
    StepFrames(2);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(swap->isInVehicle());
    EXPECT_NEAR(glm::length(player->transform().position() - seat), 0.f, 0.01f);
    // He must not stay attached to the destroyed car's transform.
    EXPECT_EQ(player->transform().parent(), nullptr);
}

TEST_F(EnterExitManagerTest, TheBoundKeyRunsTheInteraction) {
    manager->interactKey = "F";
    swap->SetTargetVehicle(twin);
    // Posted to the scheduler so that the press lands inside the stepped frame, where the key
    // check can see it as new.
    eng->Scheduler().Post([this] { eng->Service<packages::VirtualKeys>().SetKey("F", true); });
    StepFrames(1);
    EXPECT_TRUE(swap->isInVehicle());
}

}  // namespace
