/*
 * Drives a TaskManager in a small built scene and checks what it does to the player, to vehicles
 * and to the countdown. Some tests call it directly; others emit the signals that traffic and
 * water send, and read from the returned count whether it was listening. The fixture's spawn point
 * and pools are shared by the tests, so positions and pool sizes show which path was taken.
 * Effects with a delay are checked just before and just after they fall due, while the water
 * respawn is checked with no step in between.
 */
#include "game/missions/TaskManager.h"

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/world/GameEnterExitManager.h"
#include "game/world/TrafficBikeRider.h"
#include "game/world/TrafficInteractionManager.h"
#include "game/world/TrafficVehicleInteraction.h"
#include "game/world/WaterRespawner.h"
#include "platform/engine/Signals.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "support/MissionFixture.h"

namespace {

class TaskManagerTest : public MissionTest {
  protected:
    TaskManagerTest() {
        // The player, pools and spawn point are all wired before EndBuild, and one frame then
        // runs, so each test begins with a scene that has already started.
        eng->Objects().BeginBuild();
        player = eng->CreateObject("Player");
        auto* game = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        game->Player = player;
        spawn = eng->CreateObject("Spawn");
        // Off the origin on both axes and turned by 90 degrees, so a player left at the origin
        // cannot pass for one who was respawned.
        spawn->transform().SetPosition({10, 0, 20});
        spawn->transform().SetEulerAngles({0, 90, 0});
        auto* poolRoot = eng->CreateObject("PoolManager");
        pools = poolRoot->AddComponent<PoolManager>();
        // One pool for each key from 0 to 9. The templates add nothing to their objects; the
        // number in the name, such as "Pooled3", is what later tells which pool an object came
        // from.
        for (int k = 0; k <= 9; ++k) {
            PoolEntry entry;
            entry.poolKey = static_cast<PoolManager::PoolKey>(k);
            entry.templates.emplace_back("Pooled" + std::to_string(k), [](engine::GameObject&) {});
            entry.initialPoolSize = 1;
            pools->poolEntries.push_back(std::move(entry));
        }
        tasks = eng->CreateObject("TaskManager")->AddComponent<TaskManager>();
        tasks->SpawnPosition = spawn;
        eng->Objects().EndBuild();
        StepFrames(1);
    }
    // Emit returns how many listeners heard the signal, which the tests use to see whether a task
    // manager is subscribed.
    engine::Signals& Signals() { return eng->Service<engine::Signals>(); }

    engine::GameObject* player = nullptr;
    engine::GameObject* spawn = nullptr;
    PoolManager* pools = nullptr;
    TaskManager* tasks = nullptr;
};

TEST_F(TaskManagerTest, RespawnsThePlayerHalfASecondOfGameTimeLater) {
    // The second round slows the game to a hundredth, which tells a delay in game time from one in
    // real time.
    for (float scale : {1.f, 0.01f}) {
        SCOPED_TRACE(scale);
        player->transform().SetPosition({0, 0, 0});
        eng->Time().SetTimeScale(scale);
        tasks->SetPlayerPostion();
        // Real seconds needed for half a second of game time: 0.5 at full speed, 50 at a scale of
        // 0.01. The steps below stop 0.05 short of that and then pass it by 0.05.
        double realWait = 0.5 / scale;
        StepSeconds(realWait - 0.05);
        EXPECT_EQ(player->transform().position(), glm::vec3(0, 0, 0));
        StepSeconds(0.1);
        EXPECT_NEAR(player->transform().position().x, 10.f, 1e-4);
        EXPECT_NEAR(player->transform().eulerAngles().y, 90.f, 1e-2);
    }
}

TEST_F(TaskManagerTest, AWreckStandsInForADestroyedVehicleForThirtySeconds) {
    for (bool isBike : {true, false}) {
        SCOPED_TRACE(isBike);
        auto key =
            isBike ? PoolManager::PoolKey::DestroyedBike : PoolManager::PoolKey::DestroyedCar;
        engine::GameObject* vehicle = eng->CreateObject(isBike ? "Bike" : "Car");
        vehicle->transform().SetPosition({5, 0, 7});
        // As the traffic tells of a death.
        EXPECT_EQ(Signals().Emit(TrafficBikeRider::VehicleDied{*vehicle, isBike}), 1u);
        EXPECT_FALSE(vehicle->activeSelf());
        engine::GameObject* wreck = nullptr;
        // Pooled objects hang under the pool root and are inactive while they wait, so the one
        // active child is the wreck. The first round's wreck is inactive again by the second
        // round, so it is not picked up here.
        for (engine::GameObject* child : pools->gameObject().transform().children()) {
            if (child->activeSelf()) wreck = child;
        }
        ASSERT_NE(wreck, nullptr);
        // rfind from position 0 that returns 0 means "starts with", so the wreck must come from
        // the pool of this kind of vehicle, whatever follows the number in its name.
        EXPECT_EQ(wreck->name().rfind("Pooled" + std::to_string(static_cast<int>(key)), 0), 0u);
        EXPECT_EQ(wreck->transform().position(), glm::vec3(5, 0, 7));
        // 29.9 and then 0.2 more seconds bracket the thirty: the vehicle is still hidden at 29.9
        // and back at 30.1.
        StepSeconds(29.9);
        EXPECT_FALSE(vehicle->activeSelf());
        StepSeconds(0.2);
        EXPECT_TRUE(vehicle->activeSelf());
        EXPECT_FALSE(wreck->activeSelf());
        // The pool began with one object, so a size of one shows that the wreck was handed back
        // for reuse.
        EXPECT_EQ(pools->pools[key].size(), 1u);
    }
}

TEST_F(TaskManagerTest, ObjectsFromTheWaterComeBackAtTheSpawnPointAtOnce) {
    engine::GameObject* car = eng->CreateObject("Car");
    car->transform().SetPosition({-50, -3, 0});
    // The signal carries the transform itself, and the listener moves it during Emit; no frame is
    // stepped before the check.
    EXPECT_EQ(Signals().Emit(WaterRespawner::ObjectFellIn{car->transform()}), 1u);
    EXPECT_EQ(car->transform().position(), glm::vec3(10, 0, 20));
}

// Only the scene's task manager answers the city, and none once it is gone.
TEST_F(TaskManagerTest, ASecondTaskManagerStaysQuietAndAGoneOneHearsNoMore) {
    engine::GameObject* otherSpawn = eng->CreateObject("OtherSpawn");
    // A different spawn point from the first manager's, so the car's final position shows which of
    // the two answered.
    otherSpawn->transform().SetPosition({-7, 0, -7});
    engine::GameObject* second = eng->CreateObject("TaskManager2");
    second->AddComponent<TaskManager>()->SpawnPosition = otherSpawn;
    StepFrames(1);
    engine::GameObject* car = eng->CreateObject("Car");
    Signals().Emit(WaterRespawner::ObjectFellIn{car->transform()});
    EXPECT_EQ(car->transform().position(), glm::vec3(10, 0, 20));

    // Both managers go, and the frame lets the destruction take effect. A count of 0 below then
    // also shows that the second one did not take over.
    eng->Objects().Destroy(&tasks->gameObject());
    eng->Objects().Destroy(second);
    StepFrames(1);
    car->transform().SetPosition({-50, -3, 0});
    engine::GameObject* bike = eng->CreateObject("Bike");
    EXPECT_EQ(Signals().Emit(WaterRespawner::ObjectFellIn{car->transform()}), 0u);
    EXPECT_EQ(Signals().Emit(TrafficBikeRider::VehicleDied{*bike, true}), 0u);
    EXPECT_EQ(car->transform().position(), glm::vec3(-50, -3, 0));
    EXPECT_TRUE(bike->activeSelf());
}

TEST_F(TaskManagerTest, StartsAndStopsTheCountdownAndGivesInstructions) {
    tasks->StartMissionTimer(42);
    EXPECT_TRUE(countdown->isRunning);
    EXPECT_EQ(countdown->timerText->text(), "00:42");
    tasks->StopMissionTimer();
    EXPECT_FALSE(countdown->isRunning);
    tasks->GiveInstructions("Reach the docks");
    EXPECT_TRUE(Shown("InstructionPanel"));
    EXPECT_EQ(hud->instructions.InstructionText->text(), "Reach the docks");
}

// The countdown the scene wired is the one started and stopped while it
// lives, not the registered one; once it is gone the registered one is.
TEST_F(TaskManagerTest, TheWiredCountdownRunsWhileItLivesThenTheRegisteredOne) {
    auto* wired = eng->CreateObject("WiredCountdown")->AddComponent<TimeCountDownManager>();
    // If the new countdown had become the registered one, the checks below could not tell the two
    // apart.
    ASSERT_NE(TimeCountDownManager::Instance(), wired);
    tasks->countdown = wired;
    tasks->StartMissionTimer(42);
    EXPECT_TRUE(wired->isRunning);
    EXPECT_FALSE(countdown->isRunning);
    tasks->StopMissionTimer();
    EXPECT_FALSE(wired->isRunning);

    // The task manager's countdown field is not cleared here, so the next start has to notice that
    // its target is gone and fall back to the registered one.
    eng->Objects().Destroy(&wired->gameObject());
    StepFrames(1);
    tasks->StartMissionTimer(42);
    EXPECT_TRUE(countdown->isRunning);
}

// A mission step takes the player out of a vehicle he took through the swap
// manager, as its button would, and leaves a player on foot where he is.
TEST_F(TaskManagerTest, TakesThePlayerOutOfASwappedVehicleAndLeavesAWalkerAlone) {
    eng->Objects().BeginBuild();
    auto* swapPlayer = player->AddComponent<packages::EnterExitPlayer>();
    engine::GameObject* managers = eng->CreateObject("Managers");
    auto* swap = managers->AddComponent<GameEnterExitManager>();
    swap->player = swapPlayer;
    auto* swaps = managers->AddComponent<TrafficInteractionManager>();
    swaps->SwapManager = swap;
    swaps->SwapPlayer = swapPlayer;
    engine::GameObject* parked = eng->CreateObject("ParkedCar");
    parked->transform().SetPosition({40, 0, 0});
    auto* interaction =
        eng->CreateObject("Trigger", parked)->AddComponent<TrafficVehicleInteraction>();
    // A parked car rather than one of the traffic; index 0 is the place of the twin, the only
    // entry in Vehicles.
    interaction->IsTrafficVehicle = false;
    interaction->VehicleIndex = 0;
    engine::GameObject* twin = eng->CreateObject("Twin");
    auto* drivable = twin->AddComponent<packages::EnterExitVehicle>();
    drivable->seat = eng->CreateObject("Seat", twin);
    drivable->exitPoint = drivable->seat;
    swaps->Vehicles.emplace_back(drivable);
    eng->Objects().EndBuild();
    StepFrames(2);
    // The twin stays hidden until the player takes the car, so its active flag shows whether a
    // swap has happened.
    twin->SetActive(false);

    // On foot: nothing to do, and nothing is swapped in.
    swaps->IsPlayerInTrigger(interaction);
    tasks->GetOutFromVehicle();
    StepFrames(1);
    EXPECT_FALSE(swaps->isInVehicle);
    EXPECT_TRUE(parked->activeSelf());
    EXPECT_FALSE(twin->activeSelf());

    swaps->GetInVehicle();
    StepSeconds(1.1);  // past the swap lock
    ASSERT_TRUE(swaps->isInVehicle);
    ASSERT_TRUE(swapPlayer->isInVehicle());
    // Driven from x = 40, where the parked car stood, to x = 60, so the parked car's position
    // after getting out shows that it took over the twin's place.
    twin->transform().SetPosition({60, 0.65f, 5});

    tasks->GetOutFromVehicle();
    StepFrames(1);
    EXPECT_FALSE(swaps->isInVehicle);
    EXPECT_FALSE(swapPlayer->isInVehicle());
    EXPECT_FALSE(twin->activeSelf());
    EXPECT_TRUE(parked->activeSelf());
    EXPECT_NEAR(parked->transform().position().x, 60.f, 1e-4);  // left where it was driven
}

}  // namespace
