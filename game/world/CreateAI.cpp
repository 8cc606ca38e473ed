/*
 * Fills the area around the player with pedestrians taken from a pool. OnFrame counts down a timer
 * and calls CreateAIHuman, which picks a random waypoint area in range, then a random waypoint in
 * it, and places one pooled human there. The count in AIContoller rises here and falls in
 * DestroyGameObject::ReturnNPC, so the two must stay paired.
 */
#include "game/world/CreateAI.h"

#include <glm/gtc/quaternion.hpp>

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/AIContoller.h"
#include "game/world/DestroyGameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

void CreateAI::OnCreate() {
    manager_ = AIContoller::manager.get();
}

void CreateAI::OnStart() {
    gameManager = GameManager::Instance();
}

void CreateAI::OnFrame() {
    if (!createHumans) return;
    // The timer starts at 0, so the first frame already tries. It is reset even when the attempt
    // places nobody, so a failed attempt also waits the full interval.
    if (humanTimer <= 0.f) {
        CreateAIHuman();
        humanTimer = HumanInstantiateTime;
    } else {
        humanTimer -= static_cast<float>(engine::Time::delta());
    }
}

void CreateAI::CreateAIHuman() {
    GameManager* gm = gameManager.get();
    engine::GameObject* player = gm ? gm->Player.get() : nullptr;
    AIContoller* manager = AIContoller::manager.get();
    if (!player || !manager) return;
    auto& world = physics::PhysicsWorld::Current();
    glm::vec3 center = player->transform().position();
    // Reused between attempts so a steady frame allocates nothing.
    static thread_local std::vector<packages::WaypointArea*> areas;
    static thread_local std::vector<physics::Collider*> near;
    areas.clear();
    world.OverlapSphere(center, offsetDistanceHumans, near, WayPointsLayer);
    for (physics::Collider* c : near) {
        if (auto* area = c->GetComponent<packages::WaypointArea>()) areas.push_back(area);
    }
    if (areas.empty()) return;
    auto& rnd = gameObject().engine().random();
    packages::WaypointArea* area =
        areas[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(areas.size())))];
    // Checked before the pick, since an empty area has no valid index to draw.
    if (area->empty()) {
        engine::Log::Debug("CreateAI: waypoint area " + area->gameObject().name() +
                           " has no waypoints; skipped");
        return;
    }
    glm::vec3 p = area->waypoints[static_cast<std::size_t>(rnd.Range(0, area->count()))];
    if (world.CheckSphere(p, 3.f, HumanAILayer)) return;
    // Checked before the pool is asked, so no human is taken out and left unplaced.
    if (manager->currentHumans >= manager->maxHumans) return;
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* human =
        pools ? pools->GetObjectFromPool(PoolManager::PoolKey::NPC) : nullptr;
    if (!human) return;
    manager->currentHumans += 1;
    human->transform().SetPosition(p + glm::vec3(0.f, 0.25f, 0.f));
    human->transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    auto* ai = human->GetComponent<packages::CharacterBrain>();
    if (ai) ai->SetWaypointArea(area);
    human->SetActive(true);
    // ReturnNPC switched the brain off, so a reused human needs it on again.
    if (ai) ai->SetEnabled(true);
}
