/*
 * Fills a PoolManager with one entry for each pool key, with sizes and template names taken from
 * the city's values. A template here is a name and a function that adds layers, colliders and
 * behaviour to a made object. BuildCityPools picks CharacterTemplate or ThingTemplate by the key's
 * place in the enum, so the order of the keys matters throughout. A dead pedestrian or police unit
 * goes back through its DestroyGameObject, which the character recipe ties to its Health.
 */
#include <string>

#include "content/AudioClips.h"
#include "content/CityData.h"
#include "content/CityScene.h"
#include "content/RunAssets.h"
#include "game/PoolManager.h"
#include "game/ReturnToPool.h"
#include "game/missions/CashPickUp.h"
#include "game/world/DestroyGameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace content {
namespace {

using Key = PoolManager::PoolKey;

// The capsule is 1.8 high and centred at 0.9, so it spans 0 to 1.8 and the object's origin lies at
// the feet. The body is kinematic: forces and collisions don't push it.
void Body(engine::GameObject& made, int layer) {
    made.SetLayer(layer);
    made.AddComponent<physics::CapsuleCollider>(0.35f, 1.8f)->SetCenter(glm::vec3(0.f, 0.9f, 0.f));
    auto* body = made.AddComponent<physics::Rigidbody>();
    body->SetMass(70.f);
    body->SetKinematic(true);
    body->SetFreezeRotation(true);
    made.AddComponent<media::Animator>();
}

engine::Template CharacterTemplate(const std::string& name, Key key, const CityValues& v) {
    // A range test on the enum: a key inserted between MeleeUnit and RifleUnit would count as
    // police. Whatever is not police, drivers and riders included, takes the pedestrian health,
    // tag and layer.
    bool police = key >= Key::MeleeUnit && key <= Key::RifleUnit;
    bool pedestrian = key == Key::NPC;
    float health = police ? v.policeHealth : v.pedestrianHealth;
    int layer = police ? v.Layer("Police") : v.Layer("HumanAI");
    std::string tag = police ? v.policeTag : v.pedestrianTag;
    unsigned int playerMask = v.Mask("Player");
    // Copied into locals so that the recipe's by-value capture holds these few values and not a
    // copy of the whole of `v`.
    float deadReturn = v.deadReturnTime, clear = v.clearDistance;
    int items = v.maxItemsToSpawn;
    return engine::Template(name, [=](engine::GameObject& made) {
        made.SetTag(tag);
        Body(made, layer);
        made.AddComponent<media::AudioSource>()->SetPlayOnAwake(false);
        auto* hp = made.AddComponent<packages::Health>();
        hp->SetMaxHealth(health);
        if (!pedestrian && !police) {
            // Drivers and riders: seated by their vehicle, thrown out as a
            // ragdoll, and (traffic bikes) given back after a delay.
            made.AddComponent<ReturnToPool>()->poolKey = key;
            return;
        }
        auto* ai = made.AddComponent<packages::CharacterBrain>();
        ai->kind = pedestrian              ? packages::CharacterBrain::Kind::Pedestrian
                   : key == Key::MeleeUnit ? packages::CharacterBrain::Kind::Melee
                                           : packages::CharacterBrain::Kind::Shooter;
        ai->attackMask = playerMask;
        // Rifle 3, shotgun 4, all other kinds 2; that includes pedestrians, who get the value too.
        ai->attackDamage = key == Key::RifleUnit ? 3.f : key == Key::ShotGunUnit ? 4.f : 2.f;
        auto* ret = made.AddComponent<DestroyGameObject>();
        ret->m_PoolKey = key;
        ret->m_HealthController = hp;
        ret->m_ControlAI = ai;
        ret->DeadReturnTime = deadReturn;
        ret->clearDistance = clear;
        ret->human = pedestrian;
        ret->PoliceUnit = police;
        ret->spawnItemsOnDeath = pedestrian;
        ret->maxItemsToSpawn = items;
        // Drawn inside the recipe, so each made object gets its own draw and not one shared by the
        // template.
        ret->isMale = made.engine().random().Range(0, 2) == 0;
        // The handlers below hold this checked reference, so an event that comes after the
        // component is gone is ignored.
        engine::Ref<DestroyGameObject> r = ret;
        hp->onDeath.Subscribe([r, pedestrian] {
            if (DestroyGameObject* d = r.get()) {
                // Pedestrians and police go back through different calls; drivers and riders never
                // get here, as they returned above.
                if (pedestrian) {
                    d->ReturnHumanToPool(true);
                } else {
                    d->ReturnPoliceUnit(true);
                }
            }
        });
        hp->OnReceiveDamage.Add([r] {
            if (DestroyGameObject* d = r.get()) d->OnDamageSound();
        });
    });
}

// Any key other than CashPickUp is treated as a wreck: it gets the Wreck layer and a solid box.
engine::Template ThingTemplate(const std::string& name, Key key, const CityValues& v) {
    int layer = key == Key::CashPickUp ? v.Layer("Pickups") : v.Layer("Wreck");
    return engine::Template(name, [key, layer](engine::GameObject& made) {
        made.SetLayer(layer);
        if (key == Key::CashPickUp) {
            auto* c = made.AddComponent<physics::SphereCollider>(0.5f);
            // A trigger doesn't block, so the player can walk onto the cash.
            c->SetTrigger(true);
            c->SetEnabled(false);  // enabled when its drop lands
            // What a pedestrian drops pays as it lies: no offer, straight
            // back to this pool once the player walks onto it.
            made.AddComponent<CashPickUp>();
            return;
        }
        // A car's wreck is 2 wide and 4.4 long; every other wreck gets the narrow box, 0.7 by 2.
        glm::vec3 size =
            key == Key::DestroyedCar ? glm::vec3(2.f, 1.4f, 4.4f) : glm::vec3(0.7f, 1.f, 2.f);
        made.AddComponent<physics::BoxCollider>(size);
    });
}

}  // namespace

void BuildCityPools(engine::Engine& e) {
    const CityData* city = RunAssets::City(e);
    if (!city) return;
    const CityValues& v = city->values;
    engine::GameObject* root = e.CreateObject("PoolManager");
    auto* pools = root->AddComponent<PoolManager>();
    // The bound must match the number of keys. Every pass adds exactly one entry, so the entry at
    // index k always belongs to key k.
    for (int k = 0; k < 10; ++k) {
        auto key = static_cast<Key>(k);
        PoolEntry entry;
        entry.poolKey = key;
        const CityPool* value = nullptr;
        // The loop doesn't stop at a match, so of two pools with the same key the later one
        // counts.
        for (const CityPool& p : v.pools) {
            if (p.key == ToString(key)) value = &p;
        }
        if (!value) {
            engine::Log::Error(std::string("city: no pool for ") + ToString(key));
            // The entry is added with no templates, which keeps the later entries at the index of
            // their key.
            pools->poolEntries.push_back(std::move(entry));
            continue;
        }
        entry.initialPoolSize = value->size;
        // Relies on the character keys coming first in the enum, with RifleUnit the last of them.
        bool character = key <= Key::RifleUnit;
        entry.templates.push_back(character ? CharacterTemplate(value->templateName, key, v)
                                            : ThingTemplate(value->templateName, key, v));
        pools->poolEntries.push_back(std::move(entry));
    }
}

}  // namespace content
