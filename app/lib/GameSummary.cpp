/*
 * Collects the state of a run into one plain struct and renders it as JSON or as text.
 * StartGameLedger has to be called before the first frame: it posts a callback that stores the
 * coins in an engine service, where GameSummary::Of later finds them. Of reads the HUD panels, the
 * world census, the counters in GameData and the mission history. ToJson and Format use only the
 * struct's fields, so both describe the same moment even if the engine has moved on.
 */
#include "app/lib/GameSummary.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/lib/Registrations.h"
#include "game/GameData.h"
#include "game/missions/ActivityManager.h"
#include "game/ui/UiManager.h"
#include "game/world/WorldCensus.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

namespace app {
namespace {

// The coins as the first frame found them: the saved ones, before anything
// of this run could earn or spend any.
struct CoinsAtStart : engine::EngineService {
    explicit CoinsAtStart(engine::Engine&) {}
    // Empty until the posted callback runs, which lets the summary tell a start with zero coins
    // from a run that had no frame.
    std::optional<int> coins;
};

// A reference that points to nothing counts as not shown. The test covers the whole hierarchy, so
// a panel under an inactive parent does not count either.
bool Shown(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* o = panel.get();
    return o && o->activeInHierarchy();
}

// Only exactly 1 takes the singular: "1 pedestrian", but "0 pedestrians".
std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string StartGameLedger(engine::Engine& engine) {
    // Posted with no delay instead of read on the spot, so the read waits for the scheduler. The
    // callback keeps a reference to the engine, which must still exist when it runs.
    engine.Scheduler().PostAfter(
        0, [&engine] { engine.Service<CoinsAtStart>().coins = GameData::PlayerCoins(); });
    return {};
}

// Meant for the end of a run. A missing HUD, player or mission manager is no error: its flag stays
// false and its fields keep their defaults.
GameSummary GameSummary::Of(engine::Engine& engine) {
    GameSummary g;
    if (UiManager* hud = engine.Objects().FindFirst<UiManager>()) {
        g.hasHud = true;
        // In the order a player meets them: what ended the play first, the
        // panel that follows it, then those that only stop it.
        const std::pair<const engine::Ref<engine::GameObject>*, const char*> panels[] = {
            {&hud->runEnd.BustedPanel, "busted"},
            {&hud->runEnd.DeadPanel, "dead"},
            {&hud->runEnd.LevelFailPanel, "failed"},
            {&hud->missionPanels.MissionFailPanel, "mission failed"},
            {&hud->missionPanels.MissionCompletePanel, "mission complete"},
            {&hud->missionPanels.AskMissionPanel, "mission offered"},
            {&hud->missionPanels.MissionObjectivePanel, "mission objective"},
            {&hud->playPanels.PausePanel, "paused"},
            {&hud->playPanels.TutorialScreen, "tutorial"},
        };
        // Several panels can be up together, and each is listed in table order, so reordering the
        // table reorders the output.
        for (const auto& [panel, name] : panels) {
            if (Shown(*panel)) g.onScreen.push_back(name);
        }
    }
    const WorldCensus census = WorldCensus::Take(engine);
    g.hasPlayer = census.hasPlayer;
    g.wantedLevel = census.wantedLevel;
    g.wantedPoints = census.wantedPoints;
    g.vehicle = census.playerVehicle;
    g.health = census.playerHealth;
    // FindService may return null, as when StartGameLedger was never called; coinsAtStart then
    // stays empty.
    if (const auto* start = engine.FindService<CoinsAtStart>()) g.coinsAtStart = start->coins;
    g.coinsAtEnd = census.coins;
    g.coinsEarned = GameData::CoinsEarned;
    g.coinsSpent = GameData::CoinsSpent;
    if (ActivityManager* missions = engine.Objects().FindFirst<ActivityManager>()) {
        g.hasMissions = true;
        // An entry has one result, so at most one of these tests matches, and a result with any
        // other text is passed over. Failures keep their reason as text, and their number is the
        // size of that list.
        for (const ActivityManager::Outcome& o : missions->history()) {
            if (o.result == "offered") ++g.offered;
            if (o.result == "accepted") ++g.accepted;
            if (o.result == "rejected") ++g.rejected;
            if (o.result == "completed") ++g.completed;
            if (o.result == "failed") g.failed.push_back(o.mission + ": " + o.reason);
        }
    }
    g.pedestriansKilled = GameData::PedestriansKilled;
    g.policeKilled = GameData::PoliceKilled;
    g.vehiclesWrecked = GameData::VehiclesWrecked;
    return g;
}

nlohmann::json GameSummary::ToJson() const {
    using nlohmann::json;
    json j;
    j["onScreen"] = onScreen;
    j["wantedLevel"] = wantedLevel;
    // Widened to double before rounding so the report shows two clean decimals: a float 0.1 would
    // otherwise print as 0.10000000149011612.
    j["wantedPoints"] = std::round(static_cast<double>(wantedPoints) * 100.0) / 100.0;
    // A default json is null, so a run without a first frame reports null here and not 0.
    j["coins"] = {{"start", coinsAtStart ? json(*coinsAtStart) : json()},
                  {"end", coinsAtEnd},
                  {"earned", coinsEarned},
                  {"spent", coinsSpent}};
    // Null at two levels: the whole object when there is no player, only "vehicle" when the player
    // is on foot.
    j["player"] =
        hasPlayer ? json{{"vehicle", vehicle.empty() ? json() : json(vehicle)}, {"health", health}}
                  : json();
    // Null means no mission manager was found; zeros mean there was one but nothing happened.
    j["missions"] = hasMissions ? json{{"offered", offered},
                                       {"accepted", accepted},
                                       {"rejected", rejected},
                                       {"completed", completed},
                                       {"failed", failed}}
                                : json();
    j["kills"] = {{"pedestrians", pedestriansKilled},
                  {"police", policeKilled},
                  {"vehiclesWrecked", vehiclesWrecked}};
    return j;
}

std::string GameSummary::Format() const {
    std::ostringstream out;
    out << "game:\n";
    if (hasHud) {
        std::string shown;
        for (const std::string& s : onScreen) shown += (shown.empty() ? "" : ", ") + s;
        out << "  on screen:    " << (shown.empty() ? "play (no panel)" : shown) << "\n";
    }
    if (hasPlayer) {
        out << "  wanted level: " << wantedLevel << " (" << engine::ToText(wantedPoints)
            << " points)\n";
    }
    // Printed whether or not there is a player, unlike the lines around it.
    out << "  coins:        "
        << (coinsAtStart ? std::to_string(*coinsAtStart) : std::string("(no frame)"))
        << " at the start, " << coinsAtEnd << " at the end (" << coinsEarned << " earned, "
        << coinsSpent << " spent)\n";
    if (hasPlayer) {
        // Health is rounded to a whole number for reading, 87.6 to 88, while ToJson keeps the
        // exact value.
        out << "  player:       " << (vehicle.empty() ? "on foot" : "in " + vehicle) << ", health "
            << engine::ToText(std::round(health)) << "\n";
    }
    if (hasMissions) {
        out << "  missions:     " << offered << " offered, " << accepted << " accepted, "
            << rejected << " rejected, " << completed << " completed, " << failed.size()
            << " failed";
        std::string reasons;
        for (const std::string& f : failed) reasons += (reasons.empty() ? "" : "; ") + f;
        if (!reasons.empty()) out << " (" << reasons << ")";
        out << "\n";
    }
    // Kills are also shown without a player if any were counted, so a player object gone by the
    // end does not hide them.
    if (hasPlayer || pedestriansKilled + policeKilled + vehiclesWrecked > 0) {
        out << "  kills:        " << Count(pedestriansKilled, "pedestrian", "pedestrians") << ", "
            << policeKilled << " police, "
            << Count(vehiclesWrecked, "vehicle wrecked", "vehicles wrecked") << "\n";
    }
    return out.str();
}

// Overload for callers that pass run options, which have no effect here.
std::string StartGameLedger(engine::Engine& engine, const RunOptions&) {
    return StartGameLedger(engine);
}

}  // namespace app
