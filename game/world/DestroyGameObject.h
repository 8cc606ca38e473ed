#pragma once

#include "game/PoolManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"

class BGMusicManager;

// On every pooled pedestrian, police unit on foot and vehicle: gives the
// object back to its pool once the player is far away, and handles deaths
// (delayed return, police alert, hurt sound, dropped cash, wrecks).
class DestroyGameObject : public engine::Component {
  public:
    // Raised on the scene's signals: a crime of `alert` points for the wanted
    // level, and a police unit back in its pool, for the police to take off
    // their lists. Each says whether the police heard it.
    struct CrimeSeen {
        float alert;
        mutable bool heard = false;
    };
    struct PoliceUnitBack {
        DestroyGameObject& unit;
        mutable bool heard = false;
    };

    PoolManager::PoolKey m_PoolKey = PoolManager::PoolKey::NPC;
    engine::Ref<packages::Health> m_HealthController;
    engine::Ref<packages::CharacterBrain> m_ControlAI;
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
    // The vehicle's AI status (3: the player drives it); empty on characters.
    std::function<int()> m_AIVehicleStatus;

    void HandleReturnToPool();
    void ReturnHumanToPool(bool isDead);
    void ReturnPoliceUnit(bool isDead);
    void IncreasePoliceAlert(int amount);
    void OnDamageSound();
    void ReturnVehicleToPool(bool isDestroyed);
    void SpawnItemsAroundAI();

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnFrame() override;

  private:
    engine::Routine ReturnNPC(float delay);
    engine::Routine ReturnPolice(float delay);
    void GiveVehicleBack(PoolManager& pools);
};
