/*
 * Decides when a spawned character leaves the scene and what a death or a wreck sets off. OnFrame
 * measures the distance to the player and, past the limit, starts a short return; a death starts a
 * longer one and adds kill counts, police alert and sound. Both run as routines, with one handle
 * per kind so that a new return replaces a waiting one. Humans go back to the pool here, while
 * police units are handed over by a signal. Vehicles skip the routines and go at once.
 */
#include "game/world/DestroyGameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/world/AIContoller.h"
#include "game/world/CarComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Factories.h"

using Key = PoolManager::PoolKey;

void DestroyGameObject::OnStart() {
    m_bgMusicManager = BGMusicManager::Instance.get();
    if (GameManager* gm = GameManager::Instance()) Player = gm->Player.get();
}

// Pooled objects are reused, so the flag is cleared on each enable; otherwise a second life would
// not be checked for distance.
void DestroyGameObject::OnEnable() {
    isReturned = false;
}

void DestroyGameObject::OnFrame() {
    if (isReturned) return;
    engine::GameObject* player = Player.get();
    if (!player) return;
    if (glm::distance(transform().position(), player->transform().position()) > clearDistance) {
        HandleReturnToPool();
        // Without this flag the next frame would stop and restart the 0.1 second wait, and a far
        // object would keep putting off its own return.
        isReturned = true;
    }
}

void DestroyGameObject::HandleReturnToPool() {
    if (human) {
        ReturnHumanToPool(false);
    } else if (PoliceUnit) {
        ReturnPoliceUnit(false);
    }
}

void DestroyGameObject::ReturnHumanToPool(bool isDead) {
    // Replaces a waiting return, for example the 5 second one of a dead pedestrian the player has
    // left behind. Two running at once would lower currentHumans twice for one human.
    if (returnNPCCoroutine.Running()) StopRoutine(returnNPCCoroutine);
    if (spawnItemsOnDeath && isDead) SpawnItemsAroundAI();
    if (!isDead) {
        returnNPCCoroutine = StartRoutine(ReturnNPC(0.1f));
        return;
    }
    returnNPCCoroutine = StartRoutine(ReturnNPC(DeadReturnTime));
    ++GameData::PedestriansKilled;
    IncreasePoliceAlert(3);
    if (BGMusicManager* music = m_bgMusicManager.get()) {
        if (isMale) {
            music->PlayMaleDamage();
        } else {
            music->PlayFeMaleDamage();
        }
    }
}

void DestroyGameObject::ReturnPoliceUnit(bool isDead) {
    if (returnPoliceCoroutine.Running()) StopRoutine(returnPoliceCoroutine);
    if (isDead) {
        returnPoliceCoroutine = StartRoutine(ReturnPolice(DeadReturnTime));
        ++GameData::PoliceKilled;
        IncreasePoliceAlert(5);
        if (BGMusicManager* music = m_bgMusicManager.get()) music->PlayMaleDamage();
    } else {
        returnPoliceCoroutine = StartRoutine(ReturnPolice(0.1f));
    }
}

void DestroyGameObject::IncreasePoliceAlert(int amount) {
    CrimeSeen crime{static_cast<float>(amount)};
    gameObject().engine().Service<engine::Signals>().Emit(crime);
    if (!crime.heard) {
        engine::Log::Debug("DestroyGameObject: no police manager for an alert of " +
                           std::to_string(amount));
    }
}

void DestroyGameObject::OnDamageSound() {
    BGMusicManager* music = m_bgMusicManager.get();
    if (!music) return;
    if (isMale) {
        music->PlayMaleDamage();
    } else {
        music->PlayFeMaleDamage();
    }
}

engine::Routine DestroyGameObject::ReturnNPC(float delay) {
    co_await engine::WaitSeconds{delay};
    // No wait follows from here on, so the rest runs in one go even though the object is switched
    // off on the way. Health is restored first, so the next use starts unhurt.
    if (packages::CharacterBrain* ai = m_ControlAI.get()) {
        ai->SetEnabled(false);
        if (packages::Health* health = m_HealthController.get()) health->ResetHealth();
        ai->gameObject().SetActive(false);
        ai->SetWaypointArea(nullptr);
    } else if (packages::Health* health = m_HealthController.get()) {
        health->ResetHealth();
    }
    if (PoolManager* pools = PoolManager::Instance.get())
        pools->ReturnObjectToPool(m_PoolKey, &gameObject());
    isReturned = false;
    if (AIContoller* manager = AIContoller::manager.get()) manager->currentHumans -= 1;
}

engine::Routine DestroyGameObject::ReturnPolice(float delay) {
    co_await engine::WaitSeconds{delay};
    // Only announces the unit: putting it back in its pool and off the lists is left to whoever
    // hears the signal.
    PoliceUnitBack back{*this};
    gameObject().engine().Service<engine::Signals>().Emit(back);
    if (!back.heard) {
        engine::Log::Debug("DestroyGameObject: no police manager to take back " +
                           gameObject().name());
    }
    isReturned = false;
}

void DestroyGameObject::ReturnVehicleToPool(bool isDestroyed) {
    PoolManager* pools = PoolManager::Instance.get();
    if (isDestroyed) {
        GameManager* gm = GameManager::Instance();
        engine::GameObject* player = gm ? gm->Player.get() : nullptr;
        // The function is tested before the call because calling an empty std::function throws.
        // Status 3 means the player is driving, so losing the vehicle kills the player too.
        if (m_AIVehicleStatus && m_AIVehicleStatus() == 3 && player) {
            if (auto* health = player->GetComponent<packages::Health>()) health->SetHealth(0.f);
        }
        engine::GameObject* wreck =
            pools ? pools->GetObjectFromPool(GetComponent<CarComponents>() ? Key::DestroyedCar
                                                                           : Key::DestroyedBike)
                  : nullptr;
        if (wreck) {
            wreck->transform().SetPosition(transform().position() + glm::vec3(0.f, 1.f, 0.f));
            wreck->transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        // The vehicle is switched off before the wreck is switched on, so that the two do not
        // overlap in the same spot.
        if (pools) GiveVehicleBack(*pools);
        if (wreck) wreck->SetActive(true);
        IncreasePoliceAlert(10);
    } else if (pools) {
        GiveVehicleBack(*pools);
    }
    isReturned = false;
}

void DestroyGameObject::GiveVehicleBack(PoolManager& pools) {
    // No pool key names a vehicle: queued under any of them, this vehicle
    // would later be handed out as a pedestrian, a driver or even as the
    // wreck of the next one. It waits under the pool root, switched off, in
    // no queue.
    transform().SetParent(&pools.gameObject());
    gameObject().SetActive(false);
}

void DestroyGameObject::SpawnItemsAroundAI() {
    PoolManager* pools = PoolManager::Instance.get();
    if (!pools) return;
    auto& rnd = gameObject().engine().random();
    int n = rnd.Range(0, maxItemsToSpawn);
    glm::vec3 origin = transform().localPosition();
    for (int i = 0; i < n; ++i) {
        // Each item flies a random way and distance. With forward (0, 0, 1), a = 90 and r = 0.5 it
        // lands at origin + (0.5, 0, 0).
        float a = static_cast<float>(rnd.Range(0, 360));
        float r = rnd.Range(0.1f, 1.f);
        glm::vec3 d =
            glm::angleAxis(glm::radians(a), glm::vec3(0.f, 1.f, 0.f)) * transform().forward();
        engine::GameObject* cash = pools->GetObjectFromPool(Key::CashPickUp);
        if (!cash) continue;
        cash->transform().SetLocalPosition(origin);
        cash->SetActive(true);
        // Held as a Ref because the pickup may be gone when the jump ends; its collider is
        // switched on only then, after landing.
        engine::Ref<engine::GameObject> pickup = cash;
        tween::LocalJump(cash->transform(), origin + r * d, 1.f, 1, 3.f).OnComplete([pickup] {
            if (engine::GameObject* c = pickup.get()) {
                if (auto* collider = c->GetComponent<physics::Collider>())
                    collider->SetEnabled(true);
            }
        });
    }
}
