// Where new police units appear: out of the camera's view, away from other
// characters, 0.1 s apart, with the bounded search's fallbacks.

#include <vector>

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/PoliceManager.h"
#include "platform/media/Camera.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;

namespace {
// Goes to the areas as an index and to the police manager as a mask; the two must agree or the
// search finds no area.
constexpr int kSpawnLayer = 13;
}

// Sets up a camera at z -5 looking towards +z, so an area at z 40 is in view and one at z -40 lies
// behind it. No area exists yet: each test adds its own and then steps a frame before asking for a
// position.
class PoliceSpawnTest : public EngineTest {
  protected:
    PoliceSpawnTest() {
        eng->Objects().BeginBuild();
        player = eng->CreateObject("Player");
        GameObject* camObject = eng->CreateObject("Main Camera");
        camObject->transform().SetPosition({0, 2, -5});  // looking north (+z)
        camera = camObject->AddComponent<media::Camera>();
        auto* gm = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        gm->Player = player;
        gm->MainCamera = camera;
        auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
        for (int k = 0; k < 10; ++k) {
            auto key = static_cast<Key>(k);
            // The entries ask for 0 objects in advance, yet units appear in the tests, so the pool
            // has to make them on demand.
            pools->poolEntries.push_back(PoolEntry{
                key,
                {engine::Template(ToString(key),
                                  [key](GameObject& root) {
                                      root.AddComponent<packages::Health>();
                                      root.AddComponent<DestroyGameObject>()->m_PoolKey = key;
                                  })},
                0});
        }
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        police->alertThreshold = {10, 20, 30, 40, 50};
        police->WayPointsLayer = physics::LayerBit(kSpawnLayer);
        eng->Objects().EndBuild();
        StepFrames(1);
    }

    // The points are world positions, not offsets from the area: an area at z -40 with the point
    // (0, 0, -40) yields units at exactly that point. The box is there so that a physics query on
    // the spawn layer can find the area.
    void Area(const char* name, glm::vec3 at, std::vector<glm::vec3> points) {
        GameObject* o = eng->CreateObject(name);
        o->SetLayer(kSpawnLayer);
        o->transform().SetPosition(at);
        o->AddComponent<physics::BoxCollider>(glm::vec3(4, 2, 4))->SetTrigger(true);
        o->AddComponent<packages::WaypointArea>()->waypoints = std::move(points);
    }

    std::vector<glm::vec3> UnitPositions() const {
        std::vector<glm::vec3> out;
        // Melee and pistol lists suffice because the test that uses this stays at level 1, which
        // has two melee units and one pistol unit.
        for (auto* list : {&police->meleeUnits, &police->pistolUnits}) {
            for (auto& u : *list) out.push_back(u->transform().position());
        }
        return out;
    }

    GameObject* player = nullptr;
    media::Camera* camera = nullptr;
    PoliceManager* police = nullptr;
};

TEST_F(PoliceSpawnTest, UnitsAppearOutOfViewATenthOfASecondApart) {
    Area("InFront", {0, 0, 40}, {{0, 0, 40}});
    Area("Behind", {0, 0, -40}, {{0, 0, -40}});
    StepFrames(1);
    // Confirms the premise first, so a wrong camera setup fails here and not as a puzzling spawn
    // position.
    ASSERT_TRUE(police->IsPositionInView({0, 0, 40}));
    ASSERT_FALSE(police->IsPositionInView({0, 0, -40}));
    police->IncreaseAlert(1);
    // The first unit appears inside the IncreaseAlert call, before any frame is stepped.
    EXPECT_EQ(UnitPositions().size(), 1u);
    StepFrames(5);  // 0.083 s
    EXPECT_EQ(UnitPositions().size(), 1u);
    StepFrames(1);  // 0.1 s
    EXPECT_EQ(UnitPositions().size(), 2u);
    // Long enough for two more units at 0.1 s each, but just one is still due at level 1.
    StepSeconds(0.2);
    ASSERT_EQ(UnitPositions().size(), 3u);
    // Behind offers a single waypoint, so the position can be compared exactly.
    for (glm::vec3 p : UnitPositions()) EXPECT_EQ(p, glm::vec3(0, 0, -40));
}

TEST_F(PoliceSpawnTest, WhenEveryDrawIsInViewTheSearchFallsBackToTheNavMeshThenThePlayer) {
    // Both waypoints are in front of the camera, so whichever is drawn is rejected and the search
    // uses up its 32 draws.
    Area("InFront", {0, 0, 40}, {{0, 0, 40}, {3, 0, 42}});
    // Moves the player off the origin, so the expected fallback differs from a default zero
    // position.
    player->transform().SetPosition({1, 0, 1});
    StepFrames(1);
    glm::vec3 p = police->GetSpawnPosition();
    EXPECT_TRUE(
        Logged("PoliceManager: no spawn point out of view after 32 draws; trying the nav mesh"));
    // No nav mesh in this scene: the player's own position is the last resort.
    EXPECT_EQ(p, glm::vec3(1, 0, 1));
}

TEST_F(PoliceSpawnTest, AnAreaWithoutWaypointsIsSkippedWithALogLine) {
    // This area is out of view too, so its missing waypoints are the one reason to pass it over.
    Area("Empty", {0, 0, -30}, {});
    Area("Behind", {0, 0, -40}, {{0, 0, -40}});
    StepFrames(1);
    // A single call could draw Behind straight away and not touch Empty. Repeating it gives the
    // search many chances to meet the empty area and write the log line, while every result must
    // still be the valid point.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(police->GetSpawnPosition(), glm::vec3(0, 0, -40));
    EXPECT_TRUE(Logged("PoliceManager: waypoint area Empty has no waypoints; skipped"));
}
