#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace app {

// What happened in the game, as a tester reads it at the end of a run: the
// panels on screen that end or stop play, the wanted level, the coins at the
// start and at the end, where the player is and in what, the missions and
// the kills. The summary's "game:" lines and the report's "game" object say
// the same.
struct GameSummary {
    std::vector<std::string> onScreen;  // "busted", "dead", "failed", "paused", ...
    bool hasHud = false;
    bool hasPlayer = false;
    int wantedLevel = 0;
    float wantedPoints = 0.f;
    std::optional<int> coinsAtStart;  // none: the run ended before its first frame
    int coinsAtEnd = 0;
    long long coinsEarned = 0, coinsSpent = 0;
    std::string vehicle;  // empty: on foot
    float health = 0.f;
    bool hasMissions = false;
    int offered = 0, accepted = 0, rejected = 0, completed = 0;
    std::vector<std::string> failed;  // "Street Sprint: Busted"
    long long pedestriansKilled = 0, policeKilled = 0, vehiclesWrecked = 0;

    static GameSummary Of(engine::Engine& engine);

    // {"onScreen": [..], "wantedLevel", "wantedPoints", "coins": {"start", "end", "earned",
    //  "spent"}, "player": {"vehicle", "health"} or null, "missions": {"offered", "accepted",
    //  "rejected", "completed", "failed": [..]} or null, "kills": {"pedestrians", "police",
    //  "vehiclesWrecked"}}
    nlohmann::json ToJson() const;
    // "game:" and its lines; a line for the HUD, the player and the missions
    // only where the run has them.
    std::string Format() const;
};

// The set-up hook: counts one run's kills from zero and takes the coins at
// its first frame.
std::string StartGameLedger(engine::Engine& engine);

}  // namespace app
