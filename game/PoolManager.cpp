#include "game/PoolManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using engine::GameObject;
using engine::Log;

const char* ToString(PoolManager::PoolKey key) {
    switch (key) {
        case PoolManager::PoolKey::NPC:
            return "NPC";
        case PoolManager::PoolKey::BikeDriver:
            return "BikeDriver";
        case PoolManager::PoolKey::CarDriver:
            return "CarDriver";
        case PoolManager::PoolKey::MeleeUnit:
            return "MeleeUnit";
        case PoolManager::PoolKey::PistolUnit:
            return "PistolUnit";
        case PoolManager::PoolKey::ShotGunUnit:
            return "ShotGunUnit";
        case PoolManager::PoolKey::RifleUnit:
            return "RifleUnit";
        case PoolManager::PoolKey::CashPickUp:
            return "CashPickUp";
        case PoolManager::PoolKey::DestroyedCar:
            return "DestroyedCar";
        case PoolManager::PoolKey::DestroyedBike:
            return "DestroyedBike";
    }
    return "Unknown";
}

namespace {

std::string KeyText(PoolManager::PoolKey key) {
    return std::string(ToString(key)) + " (" + std::to_string(static_cast<int>(key)) + ")";
}

}  // namespace

void PoolManager::OnCreate() {
    Instance = this;
    pools.clear();
    // Copied keys: a template's builder could in principle touch the list.
    std::vector<PoolKey> keys;
    keys.reserve(poolEntries.size());
    for (const PoolEntry& entry : poolEntries) keys.push_back(entry.poolKey);
    for (PoolKey key : keys) CreateObjectPool(key);
}

const PoolEntry* PoolManager::EntryFor(PoolKey poolKey) const {
    // The scene is expected to list every key in order; a short or garbled
    // list must cost a log line, not an out-of-range read.
    auto index = static_cast<int>(poolKey);
    if (index < 0 || index >= static_cast<int>(poolEntries.size())) {
        Log::Debug("PoolManager: no pool entry at position " + std::to_string(index) + " for key " +
                   KeyText(poolKey) + "; nothing made");
        return nullptr;
    }
    return &poolEntries[static_cast<std::size_t>(index)];
}

GameObject* PoolManager::MakeInstance(PoolKey poolKey, const PoolEntry& entry) {
    auto& engine = gameObject().engine();
    const engine::Template* chosen = engine.random().Pick(entry.templates);
    if (!chosen || !*chosen) {
        Log::Debug("PoolManager: pool entry for key " + KeyText(poolKey) +
                   " has no template; nothing made");
        return nullptr;
    }
    // At the pool root's own pose, so the instance sits at the root's origin
    // just as a child made in place would.
    return engine.Objects().Instantiate(*chosen, transform().position(), transform().rotation(),
                                        &gameObject());
}

void PoolManager::CreateObjectPool(PoolKey poolKey) {
    if (pools.count(poolKey)) {
        // A second entry naming the same key would otherwise build a second
        // set of instances and orphan the first queue's objects.
        Log::Debug("PoolManager: pool for key " + KeyText(poolKey) + " already exists");
        return;
    }
    const PoolEntry* entry = EntryFor(poolKey);
    if (!entry) return;
    std::deque<engine::Ref<GameObject>> queue;
    // Copied: instantiating runs component callbacks, which may reach back.
    PoolEntry config = *entry;
    for (int i = 0; i < config.initialPoolSize; ++i) {
        GameObject* made = MakeInstance(poolKey, config);
        if (!made) break;
        made->SetActive(false);
        queue.emplace_back(made);
    }
    pools[poolKey] = std::move(queue);
}

GameObject* PoolManager::GetObjectFromPool(PoolKey poolKey) {
    if (!pools.count(poolKey)) CreateObjectPool(poolKey);
    auto found = pools.find(poolKey);
    if (found == pools.end()) return nullptr;
    auto& queue = found->second;
    while (!queue.empty()) {
        engine::Ref<GameObject> oldest = queue.front();
        queue.pop_front();
        // Someone may have destroyed a pooled object behind the pool's back;
        // handing out none would crash the caller.
        if (GameObject* obj = oldest.get(); obj && !obj->destroyed()) return obj;
        Log::Debug("PoolManager: dropped a destroyed object from pool " + KeyText(poolKey));
    }
    const PoolEntry* entry = EntryFor(poolKey);
    if (!entry) return nullptr;
    PoolEntry config = *entry;
    return MakeInstance(poolKey, config);
}

void PoolManager::ReturnObjectToPool(PoolKey poolKey, GameObject* obj) {
    if (!obj || obj->destroyed()) {
        Log::Debug("PoolManager: nothing to return to pool " + KeyText(poolKey));
        return;
    }
    obj->transform().SetParent(&gameObject());
    obj->SetActive(false);
    pools[poolKey].emplace_back(obj);
}
