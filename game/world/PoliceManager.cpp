/*
 * Crime events arrive through signals at AddToAlert, which may raise the level, while OnFrame
 * handles its decay. Changes made through the methods here announce the stars and start a spawn
 * pass, a coroutine that compares the four unit lists with the table row of the level. Units are
 * taken from the PoolManager by SpawnUnit and go back through RemoveFromList. That method starts
 * another pass while the level is above 0, so a lost unit is replaced.
 */
#include "game/world/PoliceManager.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/TrafficBikeRider.h"
#include "game/world/VehicleCrew.h"
#include "game/world/WorldQueries.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"
#include "platform/packages/Health.h"

using engine::Log;
using Key = PoolManager::PoolKey;

PoliceManager* PoliceManager::Instance() {
    return engine::FindInstance(instance);
}

void PoliceManager::OnCreate() {
    if (!instance) instance = this;
    // The crimes of the world and the units coming back; of several managers
    // only the registered one keeps the level.
    engine::ConnectWhileRegistered<TrafficBikeRider::RiderThrownOff>(
        instance, *this, [this](const auto& e) { AddToAlert(e.alert); });
    engine::ConnectWhileRegistered<VehicleCrew::DriverThrownOut>(
        instance, *this, [this](const auto& e) { AddToAlert(e.alert); });
    using Crime = DestroyGameObject::CrimeSeen;
    engine::ConnectWhileRegistered<Crime>(instance, *this, [this](const Crime& e) {
        e.heard = true;
        AddToAlert(e.alert);
    });
    using Back = DestroyGameObject::PoliceUnitBack;
    engine::ConnectWhileRegistered<Back>(instance, *this, [this](const Back& e) {
        e.heard = true;
        RemoveUnitFromList(&e.unit);
    });
}

void PoliceManager::OnStart() {
    // With a GameManager present, its player and camera replace whatever the scene had set in
    // these fields.
    if (GameManager* gm = GameManager::Instance()) {
        player = gm->Player.get();
        playerCamera = gm->MainCamera.get();
    }
}

glm::vec3 PoliceManager::PlayerPosition() const {
    engine::GameObject* p = player.get();
    // Without a player the searches for a spawn point centre on the world origin.
    return p ? p->transform().position() : glm::vec3(0.f);
}

// Counts references that still resolve; entries whose unit has been destroyed add nothing.
int PoliceManager::UnitCount() const {
    auto live = [](const UnitList& list) {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [](auto& r) { return r.get(); }));
    };
    return live(meleeUnits) + live(pistolUnits) + live(shotgunUnits) + live(rifleUnits);
}

// The threshold is looked up by the current level, so at level 2 alertThreshold[2] is what it
// takes to reach level 3. One call raises the level by one at most, and points beyond the
// threshold are dropped with the reset to 0. At the maximum level nothing resets the sum, so
// points gathered there still count once the level has fallen. The spawn pass starts even when the
// level did not change, which also fills gaps in the lists.
void PoliceManager::AddToAlert(float amount) {
    alertAccumulated += amount;
    if (PoliceSounds.empty()) {
        Log::Debug("PoliceManager: no police sounds to play");
    } else if (media::AudioSource* source = Source.get()) {
        int pick =
            engine::Engine::Current().random().Range(0, static_cast<int>(PoliceSounds.size()));
        source->PlayOneShot(PoliceSounds[static_cast<std::size_t>(pick)]);
    }
    if (currentAlertLevel < maxAlertLevel) {
        // The thresholds start out empty and are filled from outside, so the list may be shorter
        // than the number of levels.
        if (currentAlertLevel < 0 || currentAlertLevel >= static_cast<int>(alertThreshold.size())) {
            Log::Debug("PoliceManager: no alert threshold for level " +
                       std::to_string(currentAlertLevel) + "; the level stays");
        } else if (alertAccumulated >=
                   alertThreshold[static_cast<std::size_t>(currentAlertLevel)]) {
            IncreaseAlertLevel(1);
            alertAccumulated = 0.f;
        }
    }
    StartSpawnRoutine();
}

// Sets the level rather than adding to it: 3 gives level 3 from level 1 and from level 5 alike.
// The limits match the six rows, 0 to 5, of the unit tables. The gathered alert points stay as
// they are.
void PoliceManager::IncreaseAlert(int amount) {
    if (amount < 0 || amount > 5) {
        Log::Debug("PoliceManager: alert level " + std::to_string(amount) +
                   " is outside 0 to 5; ignored");
        return;
    }
    currentAlertLevel = amount;
    alertTimer = 0.f;
    ShowStars();
    StartSpawnRoutine();
}

void PoliceManager::DecreaseAlertWithCheatCode() {
    // Takes off two levels but stops at 0, so level 1 becomes 0 and level 5 becomes 3. The decay
    // timer runs on from where it was.
    currentAlertLevel = std::max(0, currentAlertLevel - 2);
    ShowStars();
    StartSpawnRoutine();
}

// Starts no spawn pass itself; AddToAlert does that after the call. Clearing the timer gives the
// new level its full time before it decays.
void PoliceManager::IncreaseAlertLevel(int amount) {
    currentAlertLevel += amount;
    alertTimer = 0.f;
    ShowStars();
}

void PoliceManager::ShowStars() const {
    gameObject().engine().Service<engine::Signals>().Emit(StarsChanged{currentAlertLevel});
}

void PoliceManager::OnFrame() {
    UpdateAlertLevel();
}

void PoliceManager::UpdateAlertLevel() {
    // Levels 0 and 1 do not decay. From level 5 it takes four full periods to come down to 1,
    // where the level stays until something else changes it.
    if (currentAlertLevel < 2) return;
    alertTimer += static_cast<float>(engine::Time::delta());
    if (alertTimer >= static_cast<float>(RemoteValues::PoliceStarsDecreaseTime)) {
        currentAlertLevel -= 1;
        alertTimer = 0.f;
        ShowStars();
        StartSpawnRoutine();
    }
}

void PoliceManager::StartSpawnRoutine() {
    StartRoutine(SpawnPoliceUnitsCoroutine());
}

engine::Routine PoliceManager::SpawnPoliceUnitsCoroutine() {
    // The level is copied because the waits below span many frames: all four lists are then
    // brought to the same row even if the level changes meanwhile. Level 3, with the default
    // tables, asks for 4 melee, 3 pistol, 2 shotgun and 1 rifle units, and level 0 for none.
    int level = currentAlertLevel;
    if (level < 0 || level > 5) {
        // Only a level set outside the table by scene data gets here.
        Log::Debug("PoliceManager: no unit table row for level " + std::to_string(level));
        co_return;
    }
    auto row = static_cast<std::size_t>(level);
    co_await SpawnUnitType(Key::MeleeUnit, meleeUnitsPerLevel[row], &meleeUnits);
    co_await SpawnUnitType(Key::PistolUnit, pistolUnitsPerLevel[row], &pistolUnits);
    co_await SpawnUnitType(Key::ShotGunUnit, shotgunUnitsPerLevel[row], &shotgunUnits);
    co_await SpawnUnitType(Key::RifleUnit, rifleUnitsPerLevel[row], &rifleUnits);
}

// Brings one list to its target count, with a pause of 0.1 s after a unit so that they do not all
// come or go in one frame. The difference is measured once at the start: 2 units and a target of 4
// mean two attempts. An attempt that gets no unit from the pool is neither waited for nor
// repeated. The list is passed by pointer to a member, which stays valid across the waits as long
// as the manager lives.
engine::Routine PoliceManager::SpawnUnitType(PoolManager::PoolKey key, int targetCount,
                                             UnitList* unitList) {
    int size = static_cast<int>(unitList->size());
    if (size < targetCount) {
        for (int i = 0; i < targetCount - size; ++i) {
            if (engine::GameObject* unit = SpawnUnit(key)) {
                unitList->push_back(unit);
                co_await engine::WaitSeconds{0.1};
            }
        }
    } else if (size > targetCount) {
        for (int i = 0; i < size - targetCount; ++i) {
            // Other code can shorten the list during a wait, and back() on an empty vector is
            // undefined.
            if (unitList->empty()) continue;
            engine::GameObject* unit = unitList->back().get();
            RemoveFromList(unit, *unitList);
            co_await engine::WaitSeconds{0.1};
        }
    }
}

engine::GameObject* PoliceManager::SpawnUnit(PoolManager::PoolKey key) {
    glm::vec3 position = GetSpawnPosition();
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* unit = pools ? pools->GetObjectFromPool(key) : nullptr;
    if (!unit) return nullptr;
    // Place and rotation are set before activation, so the unit does not wake where it was last
    // used. The quaternion takes w first, so these values mean no rotation.
    unit->transform().SetPosition(position);
    unit->transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    unit->SetActive(true);
    WorldQueries::StartChasing(*unit, player.get());
    return unit;
}

// The pool key on the unit picks the list to search; units with any other key are ignored.
void PoliceManager::RemoveUnitFromList(DestroyGameObject* Reference) {
    if (!Reference) return;
    switch (Reference->m_PoolKey) {
        case Key::MeleeUnit:
            RemoveFromList(&Reference->gameObject(), meleeUnits);
            break;
        case Key::PistolUnit:
            RemoveFromList(&Reference->gameObject(), pistolUnits);
            break;
        case Key::ShotGunUnit:
            RemoveFromList(&Reference->gameObject(), shotgunUnits);
            break;
        case Key::RifleUnit:
            RemoveFromList(&Reference->gameObject(), rifleUnits);
            break;
        default:
            break;
    }
}

// Takes a unit off its list, restores its health for the next use and hands it to the pool. Being
// on the list is the condition for all of this, so a second report of the same unit does not
// return it twice. A null unit just clears out the dead entries.
void PoliceManager::RemoveFromList(engine::GameObject* unit, UnitList& list) {
    // A unit destroyed with its pool reads as none; drop such entries too.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& r) { return !r.get(); }),
               list.end());
    auto it = std::find_if(list.begin(), list.end(), [unit](auto& r) { return r.get() == unit; });
    if (unit && it != list.end()) {
        list.erase(it);
        if (auto* health = unit->GetComponent<packages::Health>()) health->ResetHealth();
        auto* ret = unit->GetComponent<DestroyGameObject>();
        if (PoolManager* pools = PoolManager::Instance.get(); pools && ret) {
            pools->ReturnObjectToPool(ret->m_PoolKey, unit);
        }
    }
    // At level 0 the lists are meant to empty, so no new pass starts.
    if (currentAlertLevel > 0) StartSpawnRoutine();
}

glm::vec3 PoliceManager::GetSpawnPosition() {
    glm::vec3 center = PlayerPosition();
    std::vector<WorldQueries::Area> areas = WorldQueries::AreasNear(center, 300.f, WayPointsLayer);
    if (areas.empty()) return GetRandomNavMeshPosition(10);
    auto& rnd = engine::Engine::Current().random();
    for (int draw = 0; draw < maxSpawnPointDraws; ++draw) {
        // The area is drawn first and a waypoint within it second, so a waypoint in a small area
        // comes up more often than one in a large area. Draws that hit an area without waypoints
        // use up the limit too, which bounds the loop.
        const WorldQueries::Area& area =
            areas[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(areas.size())))];
        if (area.waypoints.empty()) {
            Log::Debug("PoliceManager: waypoint area " + area.name + " has no waypoints; skipped");
            continue;
        }
        glm::vec3 candidate = area.waypoints[static_cast<std::size_t>(
            rnd.Range(0, static_cast<int>(area.waypoints.size())))];
        if (IsPositionInView(candidate) || HasNearbyHumanAI(candidate)) continue;
        return candidate;
    }
    // Every draw was in view or crowded (or had no waypoint): the search
    // falls back as it does when no area is near.
    Log::Debug("PoliceManager: no spawn point out of view after " +
               std::to_string(maxSpawnPointDraws) + " draws; trying the nav mesh");
    return GetRandomNavMeshPosition(10);
}

// Tries whole-number offsets of up to 50 on x and z at the player's height and takes the first
// probe with nav mesh within 10. When all attempts fail, the result is the centre itself.
glm::vec3 PoliceManager::GetRandomNavMeshPosition(int maxAttempts) {
    glm::vec3 origin = PlayerPosition();
    auto& rnd = engine::Engine::Current().random();
    for (int i = 0; i < maxAttempts; ++i) {
        glm::vec3 probe = origin;
        probe.x += static_cast<float>(rnd.Range(-50, 50));
        probe.z += static_cast<float>(rnd.Range(-50, 50));
        if (auto hit = WorldQueries::SampleNavMesh(probe, 10.f)) return *hit;
    }
    return origin;
}

bool PoliceManager::IsPositionInView(glm::vec3 position) const {
    media::Camera* camera = playerCamera.get();
    if (!camera) return false;
    glm::vec3 v = camera->WorldToViewportPoint(position);
    // Viewport x and y run from 0 to 1 across the picture, and z is the distance ahead of the
    // camera. The z test matters because a point behind the camera can have x and y in range as
    // well. Walls are not considered, so a hidden point inside the frame counts as in view.
    return v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f && v.z > 0.f;
}

bool PoliceManager::HasNearbyHumanAI(glm::vec3 position) const {
    return WorldQueries::AnyColliderNear(position, 2.5f, HumanAiLayer);
}
