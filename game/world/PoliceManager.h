#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "game/PoolManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Camera.h"

class DestroyGameObject;

// The wanted level: crimes add alert points, enough points raise the level
// by one, time lowers it from level 2 up, and for every level four lists of
// police on foot are brought to the counts of a fixed table, new units
// placed out of the camera's view near the player.
class PoliceManager : public engine::Component {
  public:
    using UnitList = std::vector<engine::Ref<engine::GameObject>>;

    // Raised on the scene's signals at every change of the level; the HUD
    // shows `level` stars, none at 0.
    struct StarsChanged {
        int level;
    };

    static PoliceManager* Instance();

    engine::Ref<media::AudioSource> Source;
    std::vector<media::AudioClipRef> PoliceSounds;
    UnitList meleeUnits;
    UnitList pistolUnits;
    UnitList shotgunUnits;
    UnitList rifleUnits;
    std::array<int, 6> meleeUnitsPerLevel{0, 2, 3, 4, 5, 6};
    std::array<int, 6> pistolUnitsPerLevel{0, 1, 2, 3, 4, 5};
    std::array<int, 6> shotgunUnitsPerLevel{0, 0, 1, 2, 3, 4};
    std::array<int, 6> rifleUnitsPerLevel{0, 0, 0, 1, 2, 3};
    engine::Ref<engine::GameObject> player;
    int maxAlertLevel = 5;
    int currentAlertLevel = 0;
    float alertTimer = 0.f;
    std::vector<float> alertThreshold;
    float alertAccumulated = 0.f;
    unsigned int WayPointsLayer = 0;
    unsigned int HumanAiLayer = 0;
    engine::Ref<media::Camera> playerCamera;

    // Draws of the spawn-point search before it falls back to the nav mesh.
    int maxSpawnPointDraws = 32;

    void AddToAlert(float amount);
    void IncreaseAlert(int amount);
    void DecreaseAlertWithCheatCode();
    void RemoveUnitFromList(DestroyGameObject* Reference);

    // The search for a spawn point, open for tests and tools.
    glm::vec3 GetSpawnPosition();
    glm::vec3 GetRandomNavMeshPosition(int maxAttempts);
    bool IsPositionInView(glm::vec3 position) const;
    bool HasNearbyHumanAI(glm::vec3 position) const;
    // Units out now, all four lists.
    int UnitCount() const;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    static inline engine::Ref<PoliceManager> instance;
    void IncreaseAlertLevel(int amount);
    void UpdateAlertLevel();
    void ShowStars() const;
    void StartSpawnRoutine();
    engine::Routine SpawnPoliceUnitsCoroutine();
    engine::Routine SpawnUnitType(PoolManager::PoolKey key, int targetCount, UnitList* unitList);
    engine::GameObject* SpawnUnit(PoolManager::PoolKey key);
    void RemoveFromList(engine::GameObject* unit, UnitList& list);
    glm::vec3 PlayerPosition() const;
};
