#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

struct PoolEntry;

// Keeps one first-in first-out queue of switched-off objects per key, so the
// world can spawn and remove pedestrians, police and wrecks by switching them
// on and off instead of building and destroying them during play.
class PoolManager : public engine::Component {
  public:
    enum class PoolKey {
        NPC = 0,
        BikeDriver = 1,
        CarDriver = 2,
        MeleeUnit = 3,
        PistolUnit = 4,
        ShotGunUnit = 5,
        RifleUnit = 6,
        CashPickUp = 7,
        DestroyedCar = 8,
        DestroyedBike = 9,
    };

    // The manager callers use; every new manager takes it over. Test it
    // before use: it reads as none once its scene is gone.
    static inline engine::Ref<PoolManager> Instance;

    // Found by position: the entry for key k stands at position k.
    std::vector<PoolEntry> poolEntries;
    // Only switched-off children of this object wait in a queue.
    std::map<PoolKey, std::deque<engine::Ref<engine::GameObject>>> pools;

    void CreateObjectPool(PoolKey poolKey);
    // The oldest returned object, still off and under the pool root, or a
    // fresh instance when the queue is empty; none when the key's entry cannot
    // make one (logged).
    engine::GameObject* GetObjectFromPool(PoolKey poolKey);
    void ReturnObjectToPool(PoolKey poolKey, engine::GameObject* obj);

  protected:
    void OnCreate() override;

  private:
    const PoolEntry* EntryFor(PoolKey poolKey) const;
    engine::GameObject* MakeInstance(PoolKey poolKey, const PoolEntry& entry);
};

// One pool as the scene configures it.
struct PoolEntry {
    PoolManager::PoolKey poolKey = PoolManager::PoolKey::NPC;
    // Variants of the pooled object; each new instance takes one at random.
    std::vector<engine::Template> templates;
    int initialPoolSize = 0;
};

// Name of a key as the logs print it.
const char* ToString(PoolManager::PoolKey key);
