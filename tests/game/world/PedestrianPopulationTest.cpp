// The pedestrian budget, the spawner's rhythm and the return to the pool,
// on a small stage: one sidewalk area beside the player, real physics.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/AIContoller.h"
#include "game/world/CreateAI.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/PoliceManager.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;
using Level = QualityAdjuster::DeviceQualityLevel;

namespace {
// Objects take these numbers as plain layer indices through SetLayer, while the spawner takes them
// as bit masks through LayerBit. Passing an index where a mask is expected would select other
// layers.
constexpr int kWalkways = 12;
constexpr int kHumans = 9;
}  // namespace

// Builds the stage between BeginBuild and EndBuild, so the managers, the sidewalk and the settings
// below are all in place before a test steps its first frame. Budget and spawner sit on one
// object. The player stays at the origin unless a test moves it, which makes distances from it
// easy to read off the positions.
class PedestrianPopulationTest : public EngineTest {
  protected:
    PedestrianPopulationTest() {
        eng->Objects().BeginBuild();
        player = eng->CreateObject("Player");
        auto* gm = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        gm->Player = player;
        auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
        // Entries are pushed in key order, one per value from 0 to 9. The 2 is no upper limit on
        // objects in use, since the first test has eight NPC objects out at once.
        for (int k = 0; k < 10; ++k) {
            auto key = static_cast<Key>(k);
            pools->poolEntries.push_back(PoolEntry{key, {Template(key)}, 2});
        }
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        police->alertThreshold = {10, 20, 30, 40, 50};
        area = eng->CreateObject("Sidewalk");
        area->SetLayer(kWalkways);
        area->AddComponent<physics::BoxCollider>(glm::vec3(40, 2, 40))->SetTrigger(true);
        auto* wa = area->AddComponent<packages::WaypointArea>();
        // Spread out so that the 3 m spacing test never blocks a spawn.
        for (int i = 0; i < 16; ++i) {
            // Column i % 4 and integer row i / 4 form a 4 by 4 grid with 12 m steps: i = 0 gives
            // (-18, -18), i = 5 gives (-6, -6) and i = 15 gives (18, 18). All points lie inside
            // the 40 m box, which spans -20 to 20.
            wa->waypoints.emplace_back(-18.f + 12.f * static_cast<float>(i % 4), 0.f,
                                       -18.f + 12.f * static_cast<float>(i / 4));
        }
        GameObject* managerObject = eng->CreateObject("AI");
        budget = managerObject->AddComponent<AIContoller>();
        budget->NpcCount = {2, 4, 6, 10, 12};
        spawner = managerObject->AddComponent<CreateAI>();
        spawner->WayPointsLayer = physics::LayerBit(kWalkways);
        spawner->HumanAILayer = physics::LayerBit(kHumans);
        eng->Objects().EndBuild();
    }

    // The lambda takes key by value because it runs later, when the pool makes an object, and this
    // call's parameter is gone by then.
    static engine::Template Template(Key key) {
        return engine::Template(ToString(key), [key](GameObject& made) {
            made.SetLayer(kHumans);
            made.AddComponent<physics::CapsuleCollider>(0.35f, 1.8f);
            made.AddComponent<physics::Rigidbody>()->SetKinematic(true);
            auto* hp = made.AddComponent<packages::Health>();
            auto* ai = made.AddComponent<packages::CharacterBrain>();
            auto* ret = made.AddComponent<DestroyGameObject>();
            // The return component gets its key and its two sibling components by hand, so Health
            // and CharacterBrain have to be added before this point.
            ret->m_PoolKey = key;
            ret->m_HealthController = hp;
            ret->m_ControlAI = ai;
            ret->human = key == Key::NPC;
            // A range test on the enum: it holds as long as the police unit keys stay contiguous,
            // from MeleeUnit to RifleUnit, with no other key between them.
            ret->PoliceUnit = key >= Key::MeleeUnit && key <= Key::RifleUnit;
        });
    }

    // Filters by the human flag, so objects made for the police and other keys do not disturb the
    // count.
    std::vector<DestroyGameObject*> Out() const {
        std::vector<DestroyGameObject*> out;
        for (auto* d : eng->Objects().FindAll<DestroyGameObject>()) {
            if (d->human) out.push_back(d);
        }
        return out;
    }

    GameObject* player = nullptr;
    GameObject* area = nullptr;
    PoliceManager* police = nullptr;
    AIContoller* budget = nullptr;
    CreateAI* spawner = nullptr;
};

TEST_F(PedestrianPopulationTest, TheFirstAppearsInTheFirstFrameAndTheEighthFourteenSecondsLater) {
    StepFrames(1);
    EXPECT_EQ(budget->currentHumans, 1);
    ASSERT_EQ(Out().size(), 1u);
    // The waypoints lie at y 0, so the 0.25 is height added when the pedestrian is placed.
    EXPECT_NEAR(Out()[0]->transform().position().y, 0.25f, 1e-4);
    // The first spawn needs no wait, so the eighth follows seven waits of 2 s plus a frame each, a
    // little over 14.1 s at 60 frames a second. At 13.9 s seven are out, and at 14.3 s eight.
    StepSeconds(13.9);
    EXPECT_EQ(budget->currentHumans, 7);
    // Each wait is 2 s and the frame that finds the timer run out.
    StepSeconds(0.4);
    EXPECT_EQ(budget->currentHumans, 8);
    // Ten seconds leave room for four more waits, so it is the budget and not the timer that holds
    // the count at 8.
    StepSeconds(10.0);
    EXPECT_EQ(budget->currentHumans, 8);  // the default budget of 8
    EXPECT_EQ(Out().size(), 8u);
}

TEST_F(PedestrianPopulationTest, TheBudgetFollowsTheQualityLevel) {
    const std::pair<Level, int> table[] = {{Level::Poor, 2},       {Level::Low, 4},
                                           {Level::Medium, 6},     {Level::High, 10},
                                           {Level::UltraHigh, 12}, {Level::UnDefined, 12}};
    for (auto [level, expected] : table) {
        budget->adjustNpcCount(level);
        EXPECT_EQ(budget->maxHumans, expected) << static_cast<int>(level);
    }
    // High reads entry 3, but the list now ends at entry 0. The 12 expected below is what the last
    // table row left behind.
    budget->NpcCount = {3};  // too short for the level: logged, unchanged
    budget->adjustNpcCount(Level::High);
    EXPECT_EQ(budget->maxHumans, 12);
    EXPECT_TRUE(Logged("AIContoller: no pedestrian budget for quality entry 3"));
    budget->maxHumans = 2;
    // No frame has run before this, so the count starts at 0. Without the limit of 2, ten seconds
    // would bring out about five.
    StepSeconds(10.0);
    EXPECT_EQ(budget->currentHumans, 2);
}

TEST_F(PedestrianPopulationTest, ACrowdedWaypointIsSkippedButTheTimerRestarts) {
    auto* wa = area->GetComponent<packages::WaypointArea>();
    // With a single waypoint the spawner has no other point to choose.
    wa->waypoints = {glm::vec3(5, 0, 5)};
    GameObject* blocker = eng->CreateObject("Blocker");
    blocker->SetLayer(kHumans);
    // About 1.4 m from the waypoint (1 m on each axis), well inside the 3 m spacing. The layer
    // matters too, since the spawner looks for neighbours through HumanAILayer.
    blocker->transform().SetPosition({6, 0, 6});
    blocker->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f);
    StepFrames(1);
    EXPECT_EQ(budget->currentHumans, 0);
    // The refused attempt costs a full wait, so the timer reads 2 s although nobody appeared.
    EXPECT_NEAR(spawner->humanTimer, 2.f, 1e-4);
    eng->Objects().Destroy(blocker);
    // Just longer than the 2 s wait and the frame that notices it has run out.
    StepSeconds(2.05);
    EXPECT_EQ(budget->currentHumans, 1);
}

TEST_F(PedestrianPopulationTest, ClearDistanceIsAStrictGreaterThan) {
    // Keeps the spawner from adding pedestrians of its own, so the two taken from the pool below
    // are the ones under test.
    spawner->createHumans = false;
    StepFrames(1);
    PoolManager* pools = PoolManager::Instance.get();
    GameObject* at = pools->GetObjectFromPool(Key::NPC);
    GameObject* beyond = pools->GetObjectFromPool(Key::NPC);
    at->transform().SetPosition({150, 0, 0});
    // One object sits exactly 150 m from the player at the origin, the other 1 cm further out. The
    // negative z shows that distance counts, not a signed offset.
    beyond->transform().SetPosition({0, 0, -150.01f});
    at->SetActive(true);
    beyond->SetActive(true);
    StepFrames(2);
    EXPECT_FALSE(at->GetComponent<DestroyGameObject>()->isReturned);
    EXPECT_TRUE(beyond->GetComponent<DestroyGameObject>()->isReturned);
    // Returning has two steps: isReturned goes up first, and the object is switched off a moment
    // later, within the next 0.1 s.
    EXPECT_TRUE(beyond->activeSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(beyond->activeSelf());
    EXPECT_TRUE(at->activeSelf());
}

TEST_F(PedestrianPopulationTest, AKilledPedestrianLeftBehindIsReturnedOnceAndRaisesTheAlertOnce) {
    StepFrames(1);
    ASSERT_EQ(budget->currentHumans, 1);
    spawner->createHumans = false;
    DestroyGameObject* victim = Out()[0];
    // Kept as a separate pointer because the object is switched off on return, not destroyed, and
    // is still inspected at the end.
    GameObject* body = &victim->gameObject();
    victim->ReturnHumanToPool(true);
    // Three points stay below the first threshold of 10, so they remain visible in the accumulator
    // instead of being cleared by a level raise.
    EXPECT_FLOAT_EQ(police->alertAccumulated, 3.f);
    StepSeconds(1.0);
    player->transform().SetPosition({0, 0, 400});  // run far away
    StepSeconds(0.2);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(budget->currentHumans, 0);
    // Gives any return still pending from the kill time to act. A second one would show as a count
    // of -1 or as another 3 points.
    StepSeconds(6.0);
    EXPECT_EQ(budget->currentHumans, 0);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 3.f);
    EXPECT_FLOAT_EQ(body->GetComponent<packages::Health>()->currentHealth(), 100.f);
}

TEST_F(PedestrianPopulationTest, AnAreaWithoutWaypointsIsLoggedAndSkipped) {
    // Has to happen before the first frame, because the spawner makes its first attempt in that
    // frame.
    area->GetComponent<packages::WaypointArea>()->waypoints.clear();
    StepFrames(1);
    EXPECT_EQ(budget->currentHumans, 0);
    EXPECT_TRUE(Logged("CreateAI: waypoint area Sidewalk has no waypoints; skipped"));
}
