// The phone's cheat codes as the game ships them (assets/missions.json),
// every one dialled in one city run, as a player dials it: each is unlocked
// by its rewarded video and takes its effect where a tester would see it.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "game/RemoteValues.h"
#include "platform/engine/Engine.h"

namespace {

struct Cheat {
    const char* code;
    int index;  // what "MobileManager: cheat N activated" names
};

// Dialled in this order; the stars first, while the player has one, the
// speed before a walk, the snow last, so it is the weather at the end.
const Cheat kCheats[] = {
    {"2580", 2},   // Friends in high places: the police called off
    {"7861", 0},   // Run like the wind
    {"5266", 1},   // Moon boots
    {"5366", 3},   // Stretch: a limousine
    {"7246", 4},   // Rainy day
    {"3648", 5},   // Pea souper
    {"5893", 7},   // Living large: a luxury car
    {"6686", 8},   // Big wheels: a monster truck
    {"2870", 9},   // All aboard: a bus
    {"8262", 10},  // White van man
    {"7669", 6},   // Snow day
};
constexpr double kFirstDial = 32;
constexpr double kDialEvery = 4;

std::vector<nlohmann::json> Lines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(PhoneCheats, EveryShippedCodeIsUnlockedByItsVideoAndTakesItsEffect) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = false;
    options.trace = dir / "trace.jsonl";
    // Videos that load at once and last a second, so the dials follow closely.
    options.adMarket = dir / "market.json";
    std::ofstream(options.adMarket)
        << R"({"admob": {"all": {"loadSeconds": 0.2, "onScreenSeconds": 1}},)"
        << R"( "max": {"all": {"loadSeconds": 0.2, "onScreenSeconds": 1}}})";
    options.scenario = dir / "cheats.txt";
    {
        std::ofstream s(options.scenario);
        s << "at 0 tutorial close\n"
             "at 0 tune MissionAskTime 600\n"
             "at 10 tap PlayButton\n"
             // Two pedestrians down: one star for the police cheat to take.
             "at 14 attack pedestrian\n"
             "at 24 attack pedestrian\n";
        double at = kFirstDial;
        for (const Cheat& c : kCheats) {
            s << "at " << at << " dial " << c.code << "\n";
            // Straight up the street, at whatever speed the player has.
            if (std::string(c.code) == "7861") s << "at " << at + 1 << " walk 610 900\n";
            at += kDialEvery;
        }
    }
    options.seconds = kFirstDial + kDialEvery * std::size(kCheats);
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    std::vector<std::string> weatherOn, spawned;
    env.atEnd = [&](engine::Engine& e) {
        for (const char* w : {"WeatherRain", "WeatherFog", "WeatherSnow"}) {
            if (e.Objects().Find(w)) weatherOn.push_back(w);
        }
        for (const char* v : {"Limousine", "LuxuryCar", "MonsterTruck", "Bus", "CheatVan"}) {
            if (e.Objects().Find(v)) spawned.push_back(v);
        }
    };
    const app::RunResult result = app::Run(options, env);
    RemoteValues::MissionAskTime = 30.f;
    const std::string log = out.str();
    ASSERT_EQ(result.exitCode, 0) << err.str();

    // Each code dialled is its own cheat, once, after its video.
    std::size_t from = 0;
    for (const Cheat& c : kCheats) {
        SCOPED_TRACE(c.code);
        const std::string activated =
            "MobileManager: cheat " + std::to_string(c.index) + " activated";
        const std::size_t at = log.find(activated, from);
        ASSERT_NE(at, std::string::npos) << "not activated in turn";
        EXPECT_EQ(log.find(activated, at + 1), std::string::npos) << "activated twice";
        from = at;
    }
    EXPECT_EQ(result.report["missions"]["phone"]["lastCheat"], 6);
    EXPECT_EQ(result.report["errors"], 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

    // The police: a star before the call, none after it.
    double wantedBefore = -1, wantedAfter = -1;
    // The walk: metres a second while it lasts.
    double fastest = 0;
    glm::dvec2 last{0};
    for (const nlohmann::json& t : Lines(options.trace)) {
        const double time = t["t"].get<double>();
        if (t["player"].is_null()) continue;
        if (time == kFirstDial) wantedBefore = t["wanted"].get<double>();
        if (time == kFirstDial + kDialEvery) wantedAfter = t["wanted"].get<double>();
        const glm::dvec2 at{t["player"][0].get<double>(), t["player"][2].get<double>()};
        if (time > kFirstDial + kDialEvery + 1 && time < kFirstDial + 3 * kDialEvery) {
            fastest = std::max(fastest, glm::length(at - last));
        }
        last = at;
    }
    EXPECT_EQ(wantedBefore, 1);
    EXPECT_EQ(wantedAfter, 0);
    EXPECT_GT(fastest, 15.0) << "the player walks at his own pace, not the cheat's";

    // The vehicles at the spawn point and the last weather, alone.
    EXPECT_EQ(result.report["missions"]["phone"]["vehiclesSpawned"], 5);
    EXPECT_EQ(spawned, (std::vector<std::string>{"Limousine", "LuxuryCar", "MonsterTruck", "Bus",
                                                 "CheatVan"}));
    EXPECT_EQ(weatherOn, std::vector<std::string>{"WeatherSnow"});
}

}  // namespace
