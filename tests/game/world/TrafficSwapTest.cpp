// Taking traffic and parked vehicles by swapping them for their drivable
// twins, and swapping back.

#include <string>

#include <gtest/gtest.h>

#include "game/PoolManager.h"
#include "game/ReturnToPool.h"
#include "game/world/GameEnterExitManager.h"
#include "game/world/PoliceManager.h"
#include "game/world/TrafficBikeRider.h"
#include "game/world/TrafficInteractionManager.h"
#include "game/world/TrafficVehicleInteraction.h"
#include "platform/media/Animator.h"
#include "platform/packages/Health.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/traffic/TrafficVehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;

// Checks how the manager trades a vehicle on the street for a drivable twin and trades it back.
// The fixture builds a traffic car, a traffic bike and a parked car, and gives the manager a list
// of twins in the same order, so a street vehicle's index picks its twin. Walking into a vehicle's
// trigger makes it the current one; GetInVehicle then works as a toggle, hiding one of the pair
// and showing the other at its pose. Calls closer together than a second are ignored, which is why
// the tests wait between them.
class TrafficSwapTest : public EngineTest {
  protected:
    TrafficSwapTest() {
        eng->Objects().BeginBuild();
        auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
        // Covers the key values 0 to 9, so that whichever key a rider is asked for has an entry
        // with a template.
        for (int k = 0; k < 10; ++k) {
            auto key = static_cast<Key>(k);
            pools->poolEntries.push_back(
                PoolEntry{key,
                          {engine::Template(ToString(key),
                                            [key](GameObject& made) {
                                                made.AddComponent<physics::CapsuleCollider>();
                                                made.AddComponent<physics::Rigidbody>();
                                                made.AddComponent<media::Animator>();
                                                // The key is captured by value because the template
                                                // runs after the loop has moved on. Each body thus
                                                // knows the pool it goes back to, which the rider's
                                                // disappearance after ten seconds depends on.
                                                made.AddComponent<ReturnToPool>()->poolKey = key;
                                            })},
                          1});
        }
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        // Thresholds far above the 5 points a thrown rider adds, so the accumulated alert can be
        // read as a plain sum.
        police->alertThreshold = {100, 100, 100, 100, 100};
        player = eng->CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition({0, 0, -30});
        // A 1.8 m capsule centred at 0.9 m puts the feet at the object's origin, so positions are
        // given at ground level.
        player->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
        player->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        auto* swapPlayer = player->AddComponent<packages::EnterExitPlayer>();
        GameObject* managers = eng->CreateObject("Managers");
        swap = managers->AddComponent<GameEnterExitManager>();
        swap->player = swapPlayer;
        onFootControls = eng->CreateObject("PlayerControls");
        carControls = eng->CreateObject("CarControls");
        carControls->SetActive(false);
        swap->PlayerControls = onFootControls;
        swap->CarControls = carControls;
        manager = managers->AddComponent<TrafficInteractionManager>();
        manager->SwapManager = swap;
        manager->SwapPlayer = swapPlayer;
        button = eng->CreateObject("GetInOutButton");
        button->SetActive(false);
        manager->GetInOutButton = button;
        // The last argument is the index into the twins and must follow the order in which they
        // are added below. The 20 m between vehicles keeps their triggers apart: turned any way, a
        // 3 by 5 m box reaches about 2.9 m from its centre.
        car = Street("TrafficCar", {0, 0, 0}, 30.f, false, true, 0);
        bike = Street("TrafficBike", {20, 0, 0}, 120.f, true, true, 1);
        parked = Street("ParkedCar", {40, 0, 0}, 200.f, false, false, 2);
        for (int i = 0; i < 3; ++i) {
            GameObject* twin = eng->CreateObject("Twin" + std::to_string(i));
            auto* v = twin->AddComponent<packages::EnterExitVehicle>();
            // The same maximum as on the street vehicles, so a health value carried across fits
            // without being cut.
            twin->AddComponent<packages::Health>()->SetMaxHealth(500.f);
            GameObject* seat = eng->CreateObject("Seat", twin);
            // One object serves as seat and exit point, since these tests do not check where the
            // player is put down.
            v->seat = seat;
            v->exitPoint = seat;
            manager->Vehicles.emplace_back(v);
        }
        eng->Objects().EndBuild();
        StepFrames(2);
        // Twins wait hidden until they are used.
        for (int i = 0; i < 3; ++i) Twin(i)->SetActive(false);
    }

    // A parked vehicle gets health and a trigger but no body, no TrafficVehicle and no rider. That
    // difference is what the tests on alerts and on carried health build on.
    GameObject* Street(const char* name, glm::vec3 at, float yaw, bool isBike, bool traffic,
                       int index) {
        GameObject* v = eng->CreateObject(name);
        v->transform().SetPosition(at);
        v->transform().SetEulerAngles({0, yaw, 0});
        auto* hp = v->AddComponent<packages::Health>();
        hp->SetMaxHealth(500.f);
        // Fills the health up to the new maximum, the 500 from which the tests subtract their
        // damage.
        hp->ResetHealth();
        GameObject* trigger = eng->CreateObject("Trigger", v);
        // The trigger sits on a child, so the vehicle's own object carries no trigger and the
        // interaction has to be looked up among its children.
        trigger->AddComponent<physics::BoxCollider>(glm::vec3(3, 2, 5))->SetTrigger(true);
        auto* interaction = trigger->AddComponent<TrafficVehicleInteraction>();
        interaction->isBike = isBike;
        interaction->VehicleIndex = index;
        interaction->IsTrafficVehicle = traffic;
        if (traffic) {
            auto* rb = v->AddComponent<physics::Rigidbody>();
            rb->SetKinematic(true);
            auto* tv = v->AddComponent<packages::TrafficVehicle>();
            tv->IsBike = isBike;
            tv->HealthController = hp;
            tv->rb = rb;
            // No speed, so the vehicle stays where it was placed while frames are stepped.
            tv->maxSpeedKmh = 0.f;
            GameObject* seat = eng->CreateObject("SitPoint", v);
            tv->SitPoint = seat;
            GameObject* off = eng->CreateObject("BikerOff", v);
            // Local, so it turns with the vehicle. For the bike at (20, 0, 0) with a yaw of 120
            // degrees, 1.5 m to the left comes out at about (20.75, 0, 1.3) in the world.
            off->transform().SetLocalPosition({-1.5f, 0, 0});
            tv->BikerOffPosition = off;
            interaction->TrafficVehicle = tv;
            v->AddComponent<TrafficBikeRider>()->vehicle = tv;
        }
        return v;
    }

    // Half a metre from the centre is inside the trigger at any yaw, as its narrow side still
    // reaches 1.5 m. The frames let the physics report the entry.
    void WalkInto(GameObject* v) {
        player->transform().SetPosition(v->transform().position() + glm::vec3(0, 0, 0.5f));
        StepFrames(3);
    }
    // Goes through the manager's list, so it follows the same indices the swap uses. The index
    // must be 0, 1 or 2.
    GameObject* Twin(int i) const {
        return &manager->Vehicles[static_cast<std::size_t>(i)]->gameObject();
    }
    static float Hp(GameObject* o) { return o->GetComponent<packages::Health>()->currentHealth(); }

    PoliceManager* police = nullptr;
    GameObject* player = nullptr;
    GameEnterExitManager* swap = nullptr;
    TrafficInteractionManager* manager = nullptr;
    GameObject* onFootControls = nullptr;
    GameObject* carControls = nullptr;
    GameObject* button = nullptr;
    GameObject* car = nullptr;
    GameObject* bike = nullptr;
    GameObject* parked = nullptr;
};

TEST_F(TrafficSwapTest, ATrafficCarIsSwappedForItsTwinWithItsHeadingAndHealthAndBack) {
    // Done before the swap, so that the twin has to take over 500 - 120 = 380 rather than a full
    // bar.
    car->GetComponent<packages::Health>()->Damage(120.f);
    WalkInto(car);
    EXPECT_TRUE(button->activeSelf());
    manager->GetInVehicle();
    StepFrames(1);
    GameObject* twin = Twin(0);
    EXPECT_TRUE(twin->activeSelf());
    EXPECT_FALSE(car->activeSelf());
    // The twin is set 0.65 m higher than the street vehicle, and the same amount is taken off on
    // the way back, so the car ends at y = 0 again.
    EXPECT_NEAR(twin->transform().position().y, 0.65f, 1e-4);
    EXPECT_NEAR(twin->transform().eulerAngles().y, 30.f, 1e-3);
    EXPECT_FLOAT_EQ(Hp(twin), 380.f);
    EXPECT_TRUE(manager->isInVehicle);
    EXPECT_FALSE(onFootControls->activeSelf());
    EXPECT_TRUE(carControls->activeSelf());

    // The twin drives off and is hurt; the button twice within a second swaps once.
    twin->transform().SetPosition({5, 0.65f, 12});
    twin->transform().SetEulerAngles({0, 75, 0});
    twin->GetComponent<packages::Health>()->Damage(80.f);
    // Comes well within a second of the first call, so the player must remain inside.
    manager->GetInVehicle();
    EXPECT_TRUE(manager->isInVehicle);
    StepSeconds(1.05);
    manager->GetInVehicle();
    StepFrames(1);
    EXPECT_FALSE(manager->isInVehicle);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(twin->activeSelf());
    EXPECT_NEAR(car->transform().position().y, 0.f, 1e-4);
    EXPECT_NEAR(car->transform().position().z, 12.f, 1e-4);
    EXPECT_NEAR(car->transform().eulerAngles().y, 75.f, 1e-3);
    // The damage adds up across both swaps: 380 - 80 = 300.
    EXPECT_FLOAT_EQ(Hp(car), 300.f);
    // Traffic cars are kinematic here, and the swap back must not leave the car loose under
    // physics.
    EXPECT_TRUE(car->GetComponent<physics::Rigidbody>()->isKinematic());
    EXPECT_TRUE(onFootControls->activeSelf());
}

TEST_F(TrafficSwapTest, GettingOutActsOnTheVehicleWhoseTriggerWasEnteredLast) {
    WalkInto(car);
    manager->GetInVehicle();
    StepSeconds(1.1);
    // Driving past the parked car's trigger makes it the vehicle of the moment.
    manager->IsPlayerInTrigger(parked->GetComponentInChildren<TrafficVehicleInteraction>());
    // This twin is still hidden, yet its pose is the one the way out reads, because its index
    // matches the vehicle reported last.
    Twin(2)->transform().SetPosition({7, 0.65f, 9});
    manager->GetInVehicle();
    StepFrames(1);
    EXPECT_FALSE(manager->isInVehicle);
    EXPECT_TRUE(parked->activeSelf());
    EXPECT_FALSE(Twin(2)->activeSelf());
    // The pose comes from twin 2, with the 0.65 m taken off its height.
    EXPECT_NEAR(glm::distance(parked->transform().position(), glm::vec3(7, 0, 9)), 0.f, 1e-4);
    // The traffic car taken first is not swapped back.
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(Twin(0)->activeSelf());
}

TEST_F(TrafficSwapTest, ATrafficBikesRiderIsThrownOffWithAnAlertAParkedVehicleRaisesNone) {
    // The rider was seated while the fixture stepped its first frames. The pointer is kept because
    // the rider leaves the bike's hierarchy below.
    GameObject* rider = bike->GetComponent<packages::TrafficVehicle>()->Biker.get();
    ASSERT_NE(rider, nullptr);
    WalkInto(bike);
    manager->GetInVehicle();
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    // The bike is hidden by now, but its transforms still give the drop point to compare with.
    EXPECT_NEAR(glm::distance(rider->transform().position(),
                              bike->transform().Find("BikerOff")->transform().position()),
                0.f, 1e-3);
    // Long enough for the rider's delay, and also past the second during which another call is
    // ignored.
    StepSeconds(10.1);
    EXPECT_FALSE(rider->activeSelf());  // its return-to-pool delay ended

    manager->GetInVehicle();  // out of the bike
    StepSeconds(1.1);
    parked->GetComponent<packages::Health>()->Damage(50.f);
    WalkInto(parked);
    manager->GetInVehicle();
    // Still the 5 from the bike, as nobody sat in the parked car.
    EXPECT_FLOAT_EQ(police->alertAccumulated, 5.f);
    EXPECT_FALSE(parked->activeSelf());
    EXPECT_FLOAT_EQ(Hp(Twin(2)), 500.f);  // a parked vehicle's health stays its own
    StepSeconds(1.1);
    manager->GetInVehicle();
    // Neither direction copies health for a parked vehicle: the twin showed a full 500 although 50
    // had been taken, and the car comes back with its own 450.
    EXPECT_FLOAT_EQ(Hp(parked), 450.f);
}
