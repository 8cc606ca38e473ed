// The report's "missions" object: where the sequence stands and what this
// run offered, how each mission ended, and the coins that moved.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Registrations.h"
#include "game/GameData.h"
#include "game/missions/ActivityManager.h"
#include "game/ui/MobileManager.h"
#include "platform/engine/Engine.h"

// Fills one JSON object from two sources: the coin and index figures in GameData, and the mission
// manager's history, split by result into five arrays. The manager and the phone are looked up in
// the running engine, and either may be absent.
nlohmann::json app::MissionsSection(engine::Engine& engine) {
    nlohmann::json out;
    out["savedIndex"] = GameData::CurrentActivity();
    out["coins"] = GameData::PlayerCoins();
    out["coinsEarned"] = GameData::CoinsEarned;
    out["coinsSpent"] = GameData::CoinsSpent;
    nlohmann::json offered = nlohmann::json::array();
    nlohmann::json accepted = nlohmann::json::array();
    nlohmann::json rejected = nlohmann::json::array();
    nlohmann::json completed = nlohmann::json::array();
    nlohmann::json failed = nlohmann::json::array();
    ActivityManager* missions = engine.Objects().FindFirst<ActivityManager>();
    // Without a manager "missions" and "inMission" are left out, while the five arrays below are
    // still written, empty.
    if (missions) {
        out["missions"] = missions->Activites.size();
        out["inMission"] = missions->IsInMission;
        for (const ActivityManager::Outcome& o : missions->history()) {
            // One entry per event, so a mission that was offered and then completed can stand in
            // both arrays.
            nlohmann::json entry{{"mission", o.mission}, {"level", o.level}};
            if (o.result == "offered") offered.push_back(entry);
            if (o.result == "accepted") accepted.push_back(entry);
            if (o.result == "rejected") rejected.push_back(entry);
            if (o.result == "completed") completed.push_back(entry);
            if (o.result == "failed") {
                // Added just before the push, so only failed entries carry a reason.
                entry["reason"] = o.reason;
                failed.push_back(entry);
            }
        }
    }
    out["offered"] = offered;
    out["accepted"] = accepted;
    out["rejected"] = rejected;
    out["completed"] = completed;
    out["failed"] = failed;
    // The "phone" key exists only if a MobileManager was found.
    if (MobileManager* phone = engine.Objects().FindFirst<MobileManager>()) {
        out["phone"] = {{"lastCheat", phone->currentCheatCodeNum()},
                        {"vehiclesSpawned", phone->spawnedVehicles().size()}};
    }
    return out;
}
