/*
 * Builds a snapshot by reading the game's managers and then searching the scene's objects. Each
 * manager is optional: where one is missing, its fields keep their defaults, so a wanted level of
 * 0 can also mean that there is no PoliceManager.
 */
#include "game/world/WorldCensus.h"

#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/PoliceManager.h"
#include "game/world/VehicleSeat.h"
#include "platform/engine/Engine.h"
#include "platform/packages/Health.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"  // before the player, which needs it whole
#include "platform/packages/enterexit/EnterExitVehicle.h"

WorldCensus WorldCensus::Take(engine::Engine& engine) {
    WorldCensus c;
    c.coins = GameData::PlayerCoins();
    if (GameManager* gm = GameManager::Instance()) {
        if (engine::GameObject* player = gm->Player.get()) {
            c.hasPlayer = true;
            c.playerPosition = player->transform().position();
            if (auto* health = player->GetComponent<packages::Health>())
                c.playerHealth = health->currentHealth();
            // Climbs from the player's parent towards the root and stops at the nearest
            // VehicleSeat. If no ancestor has one, the name stays empty.
            for (engine::GameObject* p = player->transform().parent(); p;
                 p = p->transform().parent()) {
                if (p->GetComponent<VehicleSeat>()) {
                    c.playerVehicle = p->name();
                    break;
                }
            }
        }
    }
    if (PoliceManager* police = PoliceManager::Instance()) {
        c.wantedLevel = police->currentAlertLevel;
        c.wantedPoints = police->alertAccumulated;
    }
    for (DestroyGameObject* d : engine.Objects().FindAll<DestroyGameObject>()) {
        Mover m{d->gameObject().name(), d->transform().position()};
        // The human flag is tested first, so an object with both flags counts once, as a
        // pedestrian. One with neither flag is left out.
        if (d->human) {
            c.pedestrians.push_back(std::move(m));
        } else if (d->PoliceUnit) {
            c.police.push_back(std::move(m));
        }
    }
    // The vehicle carrying the player is not filtered out, so it can be listed here as well as
    // named in playerVehicle.
    for (VehicleSeat* v : engine.Objects().FindAll<VehicleSeat>()) {
        c.vehicles.push_back({v->gameObject().name(), v->transform().position()});
    }
    return c;
}
