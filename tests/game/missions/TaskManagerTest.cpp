#include "game/missions/TaskManager.h"

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/ui/HudLinks.h"
#include "support/MissionFixture.h"

namespace {

class TaskManagerTest : public MissionTest {
  protected:
    TaskManagerTest() {
        eng->BeginBuild();
        player = eng->CreateObject("Player");
        auto* game = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        game->Player = player;
        spawn = eng->CreateObject("Spawn");
        spawn->transform().SetPosition({10, 0, 20});
        spawn->transform().SetEulerAngles({0, 90, 0});
        auto* poolRoot = eng->CreateObject("PoolManager");
        pools = poolRoot->AddComponent<PoolManager>();
        for (int k = 0; k <= 9; ++k) {
            PoolEntry entry;
            entry.poolKey = static_cast<PoolManager::PoolKey>(k);
            entry.templates.emplace_back("Pooled" + std::to_string(k), [](engine::GameObject&) {});
            entry.initialPoolSize = 1;
            pools->poolEntries.push_back(std::move(entry));
        }
        tasks = eng->CreateObject("TaskManager")->AddComponent<TaskManager>();
        tasks->SpawnPosition = spawn;
        eng->EndBuild();
        StepFrames(1);
    }
    engine::GameObject* player = nullptr;
    engine::GameObject* spawn = nullptr;
    PoolManager* pools = nullptr;
    TaskManager* tasks = nullptr;
};

TEST_F(TaskManagerTest, RespawnsThePlayerHalfASecondOfGameTimeLater) {
    for (float scale : {1.f, 0.01f}) {
        SCOPED_TRACE(scale);
        player->transform().SetPosition({0, 0, 0});
        eng->SetTimeScale(scale);
        tasks->SetPlayerPostion();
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
        // Through the slot the traffic uses.
        ASSERT_TRUE(TaskLink::OnVehicleHealthEnd);
        TaskLink::OnVehicleHealthEnd(vehicle, isBike);
        EXPECT_FALSE(vehicle->activeSelf());
        engine::GameObject* wreck = nullptr;
        for (engine::GameObject* child : pools->gameObject().transform().children()) {
            if (child->activeSelf()) wreck = child;
        }
        ASSERT_NE(wreck, nullptr);
        EXPECT_EQ(wreck->name().rfind("Pooled" + std::to_string(static_cast<int>(key)), 0), 0u);
        EXPECT_EQ(wreck->transform().position(), glm::vec3(5, 0, 7));
        StepSeconds(29.9);
        EXPECT_FALSE(vehicle->activeSelf());
        StepSeconds(0.2);
        EXPECT_TRUE(vehicle->activeSelf());
        EXPECT_FALSE(wreck->activeSelf());
        EXPECT_EQ(pools->pools[key].size(), 1u);
    }
}

TEST_F(TaskManagerTest, ObjectsFromTheWaterComeBackAtTheSpawnPointAtOnce) {
    engine::GameObject* car = eng->CreateObject("Car");
    car->transform().SetPosition({-50, -3, 0});
    ASSERT_TRUE(TaskLink::RespawnObject);
    TaskLink::RespawnObject(car->transform());
    EXPECT_EQ(car->transform().position(), glm::vec3(10, 0, 20));
}

TEST_F(TaskManagerTest, StartsAndStopsTheCountdownAndGivesInstructions) {
    tasks->StartMissionTimer(42);
    EXPECT_TRUE(countdown->isRunning);
    EXPECT_EQ(countdown->timerText->text(), "00:42");
    tasks->StopMissionTimer();
    EXPECT_FALSE(countdown->isRunning);
    tasks->GiveInstructions("Reach the docks");
    EXPECT_TRUE(Shown("InstructionPanel"));
    EXPECT_EQ(hud->InstructionText->text(), "Reach the docks");
}

}  // namespace
