// The city's pools as its scene fills them: the cash a killed pedestrian
// drops is money the player picks up by walking onto it.

#include <vector>

#include <gtest/gtest.h>

#include "content/CityData.h"
#include "content/CityHud.h"
#include "content/CityScene.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/DestroyGameObject.h"
#include "platform/packages/Health.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;

class CityPoolsTest : public EngineTest {
  protected:
    CityPoolsTest() {
        const content::CityValues& v = content::DefaultCity()->values;
        eng->Objects().BeginBuild();
        content::BuildCityPools(*eng);
        content::BuildHud(*eng);
        player = eng->CreateObject("Player");
        player->SetTag(v.playerTag);
        player->SetLayer(v.Layer("Player"));
        player->transform().SetPosition({0, 0, -30});
        player->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
        player->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        eng->CreateObject("GameManager")->AddComponent<GameManager>()->Player = player;
        eng->Objects().EndBuild();
        GameData::SetPlayerCoins(50);
        StepFrames(2);
    }

    // Drops lying in the street, switched on, their colliders on once landed.
    std::vector<GameObject*> Drops() const {
        std::vector<GameObject*> out;
        for (GameObject* o : PoolManager::Instance->transform().children()) {
            auto* c = o->GetComponent<physics::Collider>();
            if (o->activeSelf() && o->name() == "CashPickUp" && c && c->enabled()) out.push_back(o);
        }
        return out;
    }

    GameObject* player = nullptr;
};

TEST_F(CityPoolsTest, ADroppedNoteIsCollectedByWalkingOntoItAndGoesBackToItsPool) {
    // Not every death drops cash: pedestrians die until one does.
    for (int i = 0; i < 20 && Drops().empty(); ++i) {
        GameObject* pedestrian = PoolManager::Instance->GetObjectFromPool(Key::NPC);
        ASSERT_NE(pedestrian, nullptr);
        pedestrian->transform().SetPosition({static_cast<float>(i) * 6.f, 0, 0});
        pedestrian->SetActive(true);
        StepFrames(1);
        pedestrian->GetComponent<packages::Health>()->SetHealth(0.f);
        StepSeconds(3.1);  // the drop's jump lands
    }
    std::vector<GameObject*> drops = Drops();
    ASSERT_FALSE(drops.empty());
    GameObject* drop = drops.front();
    player->transform().SetPosition(drop->transform().position());
    StepFrames(3);
    EXPECT_FALSE(drop->activeSelf());
    // Notes of one drop can lie close enough to be picked up together.
    int taken = 0;
    for (GameObject* d : drops) taken += d->activeSelf() ? 0 : 1;
    EXPECT_EQ(GameData::PlayerCoins(), 50 + 20 * taken);
    EXPECT_EQ(drop->transform().parent(), &PoolManager::Instance->gameObject());
    // Back in its queue: handed out again once the drops made in advance
    // and those returned before it have gone.
    bool again = false;
    for (int i = 0; i < 40 && !again; ++i) {
        again = PoolManager::Instance->GetObjectFromPool(Key::CashPickUp) == drop;
    }
    EXPECT_TRUE(again);
}
