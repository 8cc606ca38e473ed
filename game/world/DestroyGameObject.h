#pragma once

#include "game/PoolManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/packages/Health.h"

class BGMusicManager;

// On every pooled pedestrian, police unit on foot and vehicle: gives the
// object back to its pool once the player is far away, and handles deaths.
class DestroyGameObject : public engine::Component {
  public:
    PoolManager::PoolKey m_PoolKey = PoolManager::PoolKey::NPC;
    engine::Ref<packages::Health> m_HealthController;
    float DeadReturnTime = 5.f;
    float clearDistance = 150.f;
    bool isMale = true;
    bool human = false;
    bool PoliceUnit = false;
    bool spawnItemsOnDeath = false;
    int maxItemsToSpawn = 3;
    bool isReturned = false;
    engine::Ref<engine::GameObject> Player;
    engine::RoutineHandle returnNPCCoroutine;
    engine::RoutineHandle returnPoliceCoroutine;
    engine::Ref<BGMusicManager> m_bgMusicManager;
};
