/*
 * Checks how much health a moving car takes from what it hits, and what its own death leaves
 * behind. The fixture builds a heavy car without gravity and runs one frame. Tests then place
 * targets and either let physics produce the contact or call the collision handler directly, which
 * allows exact speeds. The last test adds pools, a player and a game manager, because the car's
 * death reaches all three.
 */
#include "game/world/PlayerVehicleDamage.h"

#include <string>

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "platform/packages/Health.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {
constexpr int kPedestrianLayer = 9;
constexpr int kWallLayer = 14;
}  // namespace

class PlayerVehicleDamageTest : public EngineTest {
  protected:
    PlayerVehicleDamageTest() {
        eng->Objects().BeginBuild();
        car = eng->CreateObject("PlayerCar");
        car->AddComponent<physics::BoxCollider>(glm::vec3(2.f, 1.5f, 4.f));
        body = car->AddComponent<physics::Rigidbody>();
        body->SetMass(1500.f);
        body->SetUseGravity(false);
        damage = car->AddComponent<PlayerVehicleDamage>();
        damage->rb = body;
        // Pedestrians are the one layer in the mask, so a target moved to kWallLayer has to come
        // through unharmed.
        damage->damageableLayers = physics::LayerBit(kPedestrianLayer);
        eng->Objects().EndBuild();
        StepFrames(1);
    }

    GameObject* Pedestrian(const std::string& name, glm::vec3 at, bool healthOnChild = false) {
        GameObject* p = eng->CreateObject(name);
        p->SetLayer(kPedestrianLayer);
        p->transform().SetPosition(at);
        p->AddComponent<physics::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.6f));
        auto* b = p->AddComponent<physics::Rigidbody>();
        // At 1 kg against 1500 kg, the target hardly slows the car.
        b->SetMass(1.f);
        b->SetUseGravity(false);
        GameObject* holder = p;
        if (healthOnChild) holder = eng->CreateObject("Body", p);
        auto* health = holder->AddComponent<packages::Health>();
        // Raising the maximum to 1000 keeps the largest expected loss, 260, far from zero health.
        // The reset afterwards brings current health up to the new maximum, so Lost starts at 0.
        health->SetMaxHealth(1000.f);
        health->ResetHealth();
        return p;
    }
    // Searches the children as well, so one helper serves targets with Health on the root and on
    // the child.
    static float Lost(GameObject* p) {
        auto* h = p->GetComponentInChildren<packages::Health>();
        return h->maxHealth() - h->currentHealth();
    }

    GameObject* car = nullptr;
    physics::Rigidbody* body = nullptr;
    PlayerVehicleDamage* damage = nullptr;
};

TEST_F(PlayerVehicleDamageTest, ARealHitAboveTheThresholdDamagesAndASlowOneDoesNot) {
    GameObject* fast = Pedestrian("Fast", {0, 0, 6});
    body->SetVelocity({0, 0, 20});
    StepSeconds(1.0);
    // The gap is 3.7 m (6 less half lengths of 2 and 0.3), crossed in about 0.2 s at 20 m/s. A
    // loss of exactly 260 after a full second also shows that the contact counted once.
    EXPECT_FLOAT_EQ(Lost(fast), 260.f);

    body->SetVelocity({0, 0, 0});
    car->transform().SetPosition({30, 0, 0});
    GameObject* slow = Pedestrian("Slow", {30, 0, 6});
    StepFrames(2);
    body->SetVelocity({0, 0, 5});
    // At 5 m/s the same gap takes about 0.75 s, so contact falls well within these two seconds and
    // the zero loss is not a miss.
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(Lost(slow), 0.f);
}

TEST_F(PlayerVehicleDamageTest, TheVehiclesOwnSpeedMustBeStrictlyAboveTheThreshold) {
    struct Case {
        const char* name;
        float speed;
        int layer;
        bool onChild;
        float lost;
    };
    // The threshold is 10 and the comparison strict: 10 does nothing, 10.1 costs 260. Health found
    // on a child costs 100 instead.
    const Case cases[] = {
        {"at the threshold", 10.f, kPedestrianLayer, false, 0.f},
        {"just above", 10.1f, kPedestrianLayer, false, 260.f},
        {"health on a child", 10.1f, kPedestrianLayer, true, 100.f},
        {"outside the layers", 40.f, kWallLayer, false, 0.f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Targets stand 20 m apart and no frame is stepped in this loop, so the direct call below
        // is the one source of damage.
        GameObject* p = Pedestrian(c.name, {x += 20.f, 50, 0}, c.onChild);
        p->SetLayer(c.layer);
        body->SetVelocity({0, 0, c.speed});
        damage->OnCollisionEnter(*p, c.speed);
        EXPECT_FLOAT_EQ(Lost(p), c.lost);
    }
}

TEST_F(PlayerVehicleDamageTest, ADeadCarLeavesAWreckAndKillsThePlayer) {
    eng->Objects().BeginBuild();
    auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
    for (int k = 0; k < 10; ++k) {
        auto key = static_cast<PoolManager::PoolKey>(k);
        pools->poolEntries.push_back(
            PoolEntry{key, {engine::Template(ToString(key), [](GameObject&) {})}, 1});
    }
    GameObject* player = eng->CreateObject("Player");
    player->AddComponent<packages::Health>();
    auto* gm = eng->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Player = player;
    eng->Objects().EndBuild();
    StepFrames(1);
    GameObject* seat = eng->CreateObject("Seat", car);
    // Seats the player inside the car's hierarchy, as when driving, so the death has to reach a
    // player who is a descendant of the car being switched off.
    player->transform().SetParent(seat);
    car->transform().SetPosition({7, 0, 3});
    car->transform().SetEulerAngles({0, 90, 0});

    damage->OnPlayerCarDead();
    StepFrames(1);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(player->GetComponent<packages::Health>()->isDead());
    GameObject* wreck =
        pools->transform().GetChild(static_cast<int>(PoolManager::PoolKey::DestroyedCar));
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->activeSelf());
    // The wreck takes over the car's pose, set to x 7 and a yaw of 90 degrees above so that a
    // default pose would fail.
    EXPECT_NEAR(wreck->transform().position().x, 7.f, 1e-4);
    EXPECT_NEAR(wreck->transform().eulerAngles().y, 90.f, 1e-3);
}
