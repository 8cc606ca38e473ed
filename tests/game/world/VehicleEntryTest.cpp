// Taking cars and bikes: the AI driver or rider on the seat, the get-in and
// get-out chains with their timing, and the faults around them.

#include <string>

#include <gtest/gtest.h>

#include "content/CityData.h"
#include "content/CityVehicles.h"
#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/BikeComponents.h"
#include "game/world/CarComponents.h"
#include "game/world/DriveVehicle.h"
#include "game/world/PoliceManager.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;

// Follows the player into and out of AI-driven vehicles, and the driver or rider from the seat to
// the ground and back to the pool. The fixture sets up ground, pools, police, player, two cameras,
// a car and a bike. A test stands the player at a door and presses F; DriveVehicle then runs a
// timed chain that throws the driver out, moves the player, and switches status and cameras. Other
// tests call RemoveDriver directly to check the return five seconds after each throw. The outcomes
// depend on elapsed time, so the steps have to be read as one running total.
class VehicleEntryTest : public EngineTest {
  protected:
    VehicleEntryTest() {
        const content::CityData* city = content::DefaultCity();
        // Kept as a member because a test later builds another car from the same values.
        values = city->values;
        eng->Objects().BeginBuild();
        GameObject* ground = eng->CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        // One metre thick and centred at -0.5, so its top lies at y = 0, where the vehicles are
        // placed.
        ground->AddComponent<physics::BoxCollider>(glm::vec3(400, 1, 400));
        auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
        for (int k = 0; k < 10; ++k) {
            auto key = static_cast<Key>(k);
            pools->poolEntries.push_back(
                PoolEntry{key,
                          {engine::Template(ToString(key),
                                            [](GameObject& made) {
                                                made.AddComponent<physics::CapsuleCollider>();
                                                made.AddComponent<physics::Rigidbody>();
                                                made.AddComponent<media::Animator>();
                                                // The bodies carry a sound source but no
                                                // ReturnToPool, so it is the vehicle's crew that has
                                                // to send a thrown driver back.
                                                made.AddComponent<media::AudioSource>();
                                            })},
                          1});
        }
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        // Set high because tests read the accumulated alert as a sum of 5 per throw, and the
        // largest sum reached here is 10.
        police->alertThreshold = {100, 100, 100, 100, 100};
        player = eng->CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(values.Layer("Player"));
        player->transform().SetPosition({0, 0, -20});
        auto* collider = player->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f);
        collider->SetCenter({0, 0.9f, 0});
        auto* body = player->AddComponent<physics::Rigidbody>();
        body->SetFreezeRotation(true);
        // Holds the player still until a vehicle has been used. Getting out of a car must end with
        // the body no longer kinematic, so that check cannot pass on the starting state.
        body->SetKinematic(true);
        player->AddComponent<media::Animator>();
        drive = player->AddComponent<DriveVehicle>();
        drive->characterComponents.myRigidbody = body;
        drive->characterComponents.myCollider = collider;
        onFoot = eng->CreateObject("OnFootCam")->AddComponent<media::VirtualCamera>();
        inCar = eng->CreateObject("VehicleCam")->AddComponent<media::VirtualCamera>();
        // One camera is on at a time, starting on foot; getting in and out swaps the two.
        inCar->SetEnabled(false);
        drive->characterComponents.CharacterCamera = onFoot;
        drive->characterComponents.VehicleCamera = inCar;
        button = eng->CreateObject("GetInVehicleButton");
        button->SetActive(false);
        drive->getInVehicle = button;
        auto* gm = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        gm->Player = player;
        car = content::BuildCar(*eng, nullptr, "Car", {0, 0, 0}, 0.f, values, true);
        bike = content::BuildBike(*eng, nullptr, "Bike", {20, 0, 0}, 0.f, values, true);
        eng->Objects().EndBuild();
        // The drivers are seated during these frames, before the status below changes. The tests
        // count on finding them there.
        StepFrames(2);
        // Standing still, engines on: the AI keeps them where they are.
        car->GetComponent<packages::AIVehicle>()->SetStatus(packages::AIVehicle::kEmptyEngineOn);
        bike->GetComponent<packages::AIVehicle>()->SetStatus(packages::AIVehicle::kEmptyEngineOn);
    }

    // VehicleCrew is looked up so that the same helper serves the car and the bike. The player is
    // placed right at the door's trigger, and the frames let the physics notice.
    void StandBy(GameObject* vehicle) {
        auto* crew = vehicle->GetComponent<VehicleCrew>();
        player->transform().SetPosition(crew->handleTrigger->transform().position());
        StepFrames(3);
    }
    // As a tap arrives: with the frame's input, after its physics steps.
    void PressF() {
        auto* keys = &eng->Service<packages::VirtualKeys>();
        // Capturing the service pointer by value keeps the posted call valid after this function
        // has returned.
        eng->Scheduler().Post([keys] { keys->SetKey("F", true); });
        StepFrames(1);
        // Posted without a step of its own: the key comes up in the first frame the test steps
        // next. Two presses with no frame between them would still be handled in order, release
        // first.
        eng->Scheduler().Post([keys] { keys->SetKey("F", false); });
    }
    int Status(GameObject* v) const { return v->GetComponent<packages::AIVehicle>()->status(); }

    content::CityValues values;
    PoliceManager* police = nullptr;
    GameObject* player = nullptr;
    DriveVehicle* drive = nullptr;
    media::VirtualCamera* onFoot = nullptr;
    media::VirtualCamera* inCar = nullptr;
    GameObject* button = nullptr;
    GameObject* car = nullptr;
    GameObject* bike = nullptr;
};

TEST_F(VehicleEntryTest, AnAIDrivenVehicleHasItsPooledDriverOnTheSeatOnce) {
    auto* crew = car->GetComponent<CarComponents>();
    ASSERT_TRUE(crew->driver);
    GameObject* driver = crew->driver.get();
    // Kinematic and without a collider, a seated driver moves with the vehicle and pushes against
    // nothing.
    EXPECT_EQ(driver->transform().parent(), crew->sitPoint.get());
    EXPECT_TRUE(driver->GetComponent<physics::Rigidbody>()->isKinematic());
    EXPECT_FALSE(driver->GetComponent<physics::CapsuleCollider>()->enabled());
    // A second call must keep the seated body instead of drawing another from the pool.
    crew->AddDriver();
    EXPECT_EQ(crew->driver.get(), driver);
    EXPECT_TRUE(bike->GetComponent<BikeComponents>()->driver);
}

TEST_F(VehicleEntryTest, GettingIntoACarTakesOneAndThreeQuarterSecondsAndThrowsTheDriverOut) {
    auto* crew = car->GetComponent<CarComponents>();
    // Taken before the throw, because the crew drops its own reference once the body goes back.
    GameObject* driver = crew->driver.get();
    int gotIn = 0, gotOut = 0;
    crew->GettingInCar.Add([&] { ++gotIn; });
    crew->GettingOutCar.Add([&] { ++gotOut; });
    StandBy(car);
    EXPECT_TRUE(button->activeSelf());
    PressF();
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);  // the first tween is on its way
    // The status still reads Idle, so the switched-off collider is the sign that the chain has
    // begun.
    EXPECT_FALSE(drive->characterComponents.myCollider->enabled());
    // The first of three stops on the way in: at 1.0 s the driver is out but the event has not
    // fired, at 1.5 s it has fired without the player sitting, and at 1.8 s, just past 1.75, the
    // player sits.
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    EXPECT_FALSE(driver->GetComponent<physics::Rigidbody>()->isKinematic());
    EXPECT_EQ(gotIn, 0);
    StepSeconds(0.5);
    EXPECT_EQ(gotIn, 1);
    EXPECT_NE(drive->playerCarStatus, PlayerCarStatus::Sit);
    StepSeconds(0.3);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
    EXPECT_EQ(Status(car), packages::AIVehicle::kPlayerDriving);
    EXPECT_TRUE(inCar->enabled());
    EXPECT_FALSE(onFoot->enabled());
    EXPECT_TRUE(player->transform().IsChildOf(*car));
    // The body lies beside the door for 5 s, then goes back to its pool.
    StepSeconds(3.0);
    // About 4.8 s after the press. The throw came some time after the press, so its 5 s cannot be
    // over yet.
    EXPECT_TRUE(driver->activeSelf());
    StepSeconds(1.5);
    // Now about 6.3 s after the press. The throw happened within the first second, so the return
    // was due by 6.0 s at the latest.
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_FALSE(crew->driver);

    PressF();
    // The event and the vehicle's status change at the press itself, while the player's own status
    // needs the following second.
    EXPECT_EQ(gotOut, 1);
    EXPECT_EQ(Status(car), packages::AIVehicle::kEmptyEngineOn);
    StepSeconds(1.05);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(drive->characterComponents.myCollider->enabled());
    EXPECT_FALSE(drive->characterComponents.myRigidbody->isKinematic());
    EXPECT_TRUE(onFoot->enabled());
    EXPECT_FALSE(inCar->enabled());
    // The player must stand upright afterwards, with no pitch or roll left from sitting in the
    // car.
    glm::vec3 e = player->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.f, 1e-3);
    EXPECT_NEAR(e.z, 0.f, 1e-3);
    glm::vec3 spot = crew->handleTrigger->transform().position();
    // Compared with some slack, as the player's body is under physics again.
    EXPECT_NEAR(glm::distance(player->transform().position(), spot), 0.f, 0.05f);
}

TEST_F(VehicleEntryTest, GettingOntoABikeTakesASecondAndOffHalfASecond) {
    auto* crew = bike->GetComponent<BikeComponents>();
    StandBy(bike);
    PressF();
    // The two checks at 0.9 and 1.1 s enclose the one-second mark for getting on; those at 0.45
    // and 0.55 s do the same for getting off.
    StepSeconds(0.9);
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::GettingOn);
    StepSeconds(0.2);
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Sit);
    EXPECT_EQ(Status(bike), packages::AIVehicle::kPlayerDriving);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
    // The crew keeps its reference while the rider lies on the ground, until the delayed return
    // empties it.
    ASSERT_TRUE(crew->driver);
    EXPECT_EQ(crew->driver->transform().parent(), nullptr);  // thrown off, lying beside
    StepSeconds(0.5);
    PressF();
    StepSeconds(0.45);
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::GettingOff);
    StepSeconds(0.1);
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Idle);
    EXPECT_EQ(Status(bike), packages::AIVehicle::kEmptyEngineOn);
}

TEST_F(VehicleEntryTest, ThePressIsReadOnceAndASecondChainIsRefused) {
    // The car's and the bike's doors side by side: one press, one chain.
    bike->transform().SetPosition(car->transform().position() + glm::vec3(-0.2f, 0, 0.3f));
    StandBy(car);
    PressF();
    StepFrames(2);
    // The components are checked as well as the status, because the status is still Idle during
    // the first tween. Comparing the two flags for inequality demands that exactly one vehicle was
    // taken.
    bool car_ = drive->playerCarStatus != PlayerCarStatus::Idle || drive->carComponents;
    bool bike_ = static_cast<bool>(drive->bikeComponents);
    EXPECT_NE(car_, bike_);
    // Pressing during the chain changes nothing.
    PressF();
    StepSeconds(2.0);
    EXPECT_TRUE(drive->playerCarStatus == PlayerCarStatus::Sit ||
                drive->playerBikeStatus == PlayerBikeStatus::Sit);
    // A second chain would have thrown another driver and made this 10.
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
}

TEST_F(VehicleEntryTest, ADriverThrownTwiceWithinTheDelayIsThrownAgainAndReturnedOnce) {
    auto* crew = car->GetComponent<CarComponents>();
    GameObject* first = crew->driver.get();
    // Starts the clock for this test: throws at 0 and 1 s, returns due at 5 and 6 s.
    crew->RemoveDriver(false);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
    StepSeconds(1.0);
    glm::vec3 spot = crew->handleTrigger->transform().position();
    first->transform().SetPosition(spot + glm::vec3(0, 0, 6));  // rolled away
    crew->RemoveDriver(false);  // the player got in again within the delay
    // Each throw raises the alert again, even for the same body.
    EXPECT_FLOAT_EQ(police->alertAccumulated, 10.f);
    // The second throw puts the body back beside the door, 6 m from where it had rolled.
    EXPECT_NEAR(glm::distance(first->transform().position(), spot), 0.f, 1e-3);
    EXPECT_EQ(crew->driver.get(), first);
    // The first return, 5 s after the first throw, gives the body back and
    // empties the seat.
    StepSeconds(4.1);
    // At 5.1 s the first return has run, and the second is still 0.9 s away.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(crew->driver);
    // The second return, 5 s after the second throw, takes nothing from a
    // driver seated since.
    crew->AddDriver();
    GameObject* second = crew->driver.get();
    ASSERT_NE(second, nullptr);
    // Runs to about 11.1 s, well past the second return, so a driver wrongly taken from the seat
    // would be gone by now.
    StepSeconds(6.0);
    EXPECT_EQ(crew->driver.get(), second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->transform().parent(), crew->sitPoint.get());
}

TEST_F(VehicleEntryTest, ALateSecondReturnLeavesTheBodyOnTheSeatItWasGivenSince) {
    // A pool of one driver: the body the first return gives back is the one
    // the next car driving on its own takes.
    auto* crew = car->GetComponent<CarComponents>();
    GameObject* body = crew->driver.get();
    crew->RemoveDriver(false);
    // The throws are 2 s apart here, so the returns fall due at 5 and 7 s. That leaves a gap in
    // which another car can take the body.
    StepSeconds(2.0);
    crew->RemoveDriver(false);
    StepSeconds(3.1);  // the first return
    // The rest depends on the body being back in the pool before the other car is built.
    ASSERT_FALSE(body->activeSelf());
    eng->Objects().BeginBuild();
    GameObject* other = content::BuildCar(*eng, nullptr, "OtherCar", {40, 0, 0}, 0.f, values, true);
    eng->Objects().EndBuild();
    StepFrames(2);
    auto* otherCrew = other->GetComponent<CarComponents>();
    // Confirms that the pool handed out the very same body; with a different one the late return
    // would have nothing to disturb.
    ASSERT_EQ(otherCrew->driver.get(), body);
    // From 5.1 to 7.6 s, across the second return at 7. It must notice that the body now belongs
    // to another seat and leave it active and attached.
    StepSeconds(2.5);  // the second return
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(body->transform().parent(), otherCrew->sitPoint.get());
    EXPECT_EQ(otherCrew->driver.get(), body);
}

TEST_F(VehicleEntryTest, AVehicleSwitchedOffBeforeItsDriversReturnStillGivesTheDriverBack) {
    auto* crew = car->GetComponent<CarComponents>();
    GameObject* driver = crew->driver.get();
    crew->RemoveDriver(false);
    StepSeconds(1.0);
    car->SetActive(false);  // back to its pool, hidden for a swap
    // 5.5 s after the throw. A wait that stopped together with the car would leave the driver
    // lying in the street.
    StepSeconds(4.5);
    EXPECT_FALSE(driver->activeSelf());
    // Back under the pool manager's object, so the body was really returned and not just hidden.
    EXPECT_EQ(driver->transform().parent(), &PoolManager::Instance->gameObject());
}

TEST_F(VehicleEntryTest, ADeathSoundListLeftEmptyIsLoggedAndTheThrowGoesOn) {
    auto* crew = car->GetComponent<CarComponents>();
    // Emptied after the build, to reach the throw with nothing to choose a sound from.
    crew->deathSoundClips.clear();
    crew->RemoveDriver(false);
    EXPECT_TRUE(Logged("CarComponents: no death sounds to play"));
    // The alert shows that the throw went on to its end effect despite the missing sound.
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
}
