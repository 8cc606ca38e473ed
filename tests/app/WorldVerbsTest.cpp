#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "app/lib/Scenario.h"

// The city's scenario verbs check their arguments when the file is read.
TEST(WorldVerbs, GoodLinesAreAcceptedAndBadOnesNamedWithTheirProblem) {
    std::string error;
    auto good = app::ParseScenario(
        "at 1 walk 640 700\nat 2 attack pedestrian\nat 3 attack police\nat 4 enter car\n"
        "at 5 enter bike\nat 6 vehicle\nat 7 throttle 1\nat 8 steer -0.5\nat 9 brake on\n"
        "at 10 drive 300 500\nat 11 ram police\nat 12 stop\n",
        "city.txt", error);
    ASSERT_TRUE(good) << error;
    // Twelve lines in and twelve out, so none was dropped silently.
    EXPECT_EQ(good->lines.size(), 12u);

    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"at 1 walk 640", "takes X Z"},
        {"at 1 walk east 700", "expected a number"},
        {"at 1 attack dog", "attack takes pedestrian or police"},
        {"at 1 enter boat", "enter takes car or bike"},
        {"at 1 vehicle now", "vehicle takes no arguments"},
        {"at 1 throttle 2", "expected a number from -1 to 1"},
        {"at 1 brake maybe", "brake takes on or off"},
        {"at 1 ram", "ram takes pedestrian or police"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so a message left by the previous one cannot satisfy the checks.
        std::string why;
        EXPECT_FALSE(app::ParseScenario(c.line, "city.txt", why));
        EXPECT_NE(why.find("city.txt:1:"), std::string::npos) << why;
        EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
}

namespace {

// The z of each "Pilot: drove to X Z" line of the run's log.
std::vector<double> DroveTo(const std::string& log) {
    std::vector<double> out;
    const std::string key = "Pilot: drove to ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        std::istringstream in(log.substr(at + key.size(), 32));
        double x = 0, z = 0;
        in >> x >> z;
        out.push_back(z);
    }
    return out;
}

// A run of `seconds` from the "GamePlay" scene with the tutorial closed and
// no mission offered in the way, playing `script`; its log is in `log`.
app::RunResult PlayInTheCity(const TempDir& dir, const std::string& script, double seconds,
                             std::string& log, std::string& errors) {
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.startScene = "GamePlay";
    options.scenario = dir / "city.txt";
    std::ofstream(options.scenario) << "at 0 tutorial close\n"
                                       "at 0 tune MissionAskTime 600\n"
                                    << script;
    options.seconds = seconds;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    app::RunResult result = app::Run(options, env);
    log = out.str();
    errors = err.str();
    return result;
}

}  // namespace

// Every drive line starts its own route, from where the car stands: after
// the car has arrived from the one before, and in the middle of another.
TEST(WorldVerbs, EachDriveStartsItsOwnRoute) {
    TempDir dir;
    std::string log, errors;
    app::RunResult result = PlayInTheCity(dir,
                                          "at 3 walk 598 652\n"
                                          "at 7 enter car\n"
                                          "at 12 drive 603 790\n"
                                          "at 30 drive 603 1000\n"
                                          "at 32 drive 603 900\n",
                                          50, log, errors);
    ASSERT_EQ(result.exitCode, 0) << errors;
    ASSERT_NE(log.find("Pilot: in ParkedCar"), std::string::npos) << log;

    // The first place, then the third: the second was left for it on the way.
    const std::vector<double> arrivals = DroveTo(log);
    ASSERT_EQ(arrivals.size(), 2u) << log;
    EXPECT_NEAR(arrivals[0], 790.0, 10.0);
    EXPECT_NEAR(arrivals[1], 900.0, 10.0);
    const nlohmann::json& player = result.report["world"]["player"];
    EXPECT_EQ(player["vehicle"].get<std::string>().rfind("ParkedCar", 0), 0u);
    EXPECT_NEAR(player["position"][2].get<double>(), 900.0, 10.0);

    // Each move's line says whether it got there: the drive left for another
    // names the line it was left for.
    const nlohmann::json& lines = result.report["scenario"]["lines"];
    ASSERT_EQ(lines.size(), 7u) << lines.dump();
    const char* statuses[] = {"done", "done", "done", "done", "done", "not arrived", "done"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].dump());
        EXPECT_EQ(lines[i]["status"], statuses[i]);
        // The walk and the two drives that got there, when they did.
        EXPECT_EQ(lines[i].contains("arrivedAt"), i == 2 || i == 4 || i == 6);
    }
    EXPECT_EQ(lines[5]["note"], "dropped at 32 s for " + (dir / "city.txt") + ":7");
    EXPECT_GT(lines[4]["arrivedAt"].get<double>(), 12.0);
    EXPECT_LT(lines[4]["arrivedAt"].get<double>(), 30.0);
}

// A move to a place the player cannot be taken to fails its line when its
// time comes, saying how far the nearest place he can reach is; the city's
// ground ends 20 m past its bounds, the last metre in, the next out. A move
// still on its way when the run ends did not arrive, and says so on stderr.
TEST(WorldVerbs, AMoveToAPlaceThatCannotBeReachedFailsItsLineAtOnce) {
    TempDir dir;
    std::string log, errors;
    app::RunResult result = PlayInTheCity(dir,
                                          "at 1 walk 5000 5000\n"
                                          "at 1.5 drive 5000 5000\n"
                                          "at 2 walk 1221 600\n"
                                          "at 2.5 walk 1219 600\n",
                                          4, log, errors);
    EXPECT_EQ(result.exitCode, 3) << errors;
    const std::string file = dir / "city.txt";
    const nlohmann::json& failed = result.report["scenario"]["failed"];
    ASSERT_EQ(failed.size(), 3u) << failed.dump();
    struct Case {
        const char* starts;
        const char* nearest;
    };
    const Case cases[] = {
        {"cannot be reached: 5000 5000 is outside the city (x from -20 to 1220, z from -20 to "
         "1220); ",
         "the nearest walkable point, "},
        {"cannot be reached: 5000 5000 is outside the city (x from -20 to 1220, z from -20 to "
         "1220); ",
         "the nearest point of the lanes, "},
        {"cannot be reached: 1221 600 is outside the city", "the nearest walkable point, "},
    };
    for (std::size_t i = 0; i < failed.size(); ++i) {
        const std::string problem = failed[i]["problem"];
        SCOPED_TRACE(problem);
        EXPECT_EQ(failed[i]["line"], file + ":" + std::to_string(i + 3));
        EXPECT_EQ(problem.rfind(cases[i].starts, 0), 0u);
        EXPECT_NE(problem.find(cases[i].nearest), std::string::npos);
        EXPECT_NE(problem.find(" m away, is "), std::string::npos);
    }
    const nlohmann::json& lines = result.report["scenario"]["lines"];
    ASSERT_EQ(lines.size(), 6u) << lines.dump();
    EXPECT_EQ(lines[5]["status"], "not arrived");
    EXPECT_EQ(lines[5]["note"], "on its way when the run ended");
    EXPECT_EQ(result.report["scenario"]["lineCounts"],
              (nlohmann::json{{"done", 2}, {"failed", 3}, {"notReached", 0}, {"notArrived", 1}}));
    EXPECT_NE(errors.find("cityrun: not arrived: " + file +
                          ":6: at 2.5 walk 1219 600: on its way when the run ended\n"),
              std::string::npos)
        << errors;
    // Nothing was started for the lines that failed.
    EXPECT_EQ(log.find("Pilot: walking to 5000 5000"), std::string::npos) << log;
    EXPECT_EQ(log.find("Pilot: driving to 5000 5000"), std::string::npos) << log;
    EXPECT_NE(log.find("Pilot: walking to 1219 600"), std::string::npos) << log;
}

// A verb that finds nothing to do says so and leaves the one under way
// going: an attack on a pedestrian goes on to its end past an "attack police"
// with no police about, not dropped as if its target were down.
TEST(WorldVerbs, AVerbWithNothingToDoLeavesTheOneUnderWay) {
    TempDir dir;
    std::string log, errors;
    app::RunResult result = PlayInTheCity(dir,
                                          "at 3 attack pedestrian\n"
                                          "at 4 attack police\n",
                                          12, log, errors);
    ASSERT_EQ(result.exitCode, 0) << errors;
    ASSERT_NE(log.find("Pilot: attacking Pedestrian"), std::string::npos) << log;
    EXPECT_NE(log.find("Pilot: no police unit to attack"), std::string::npos) << log;
    EXPECT_EQ(log.find("Pilot: the target is down"), std::string::npos) << log;
    EXPECT_NE(log.find("Pilot: Pedestrian is down"), std::string::npos) << log;
}

// Every vehicle wrecked is counted once, whichever road its wreck takes: a
// parked car standing empty (back to its pool) and the car the player sits in
// (the run ends with him).
TEST(WorldVerbs, EveryWreckedVehicleIsCountedOnce) {
    struct Case {
        const char* what;
        std::string script;
        long long wrecked;
        bool driving;
    };
    const Case cases[] = {
        {"none", "", 0, false},
        {"a parked car, empty", "at 3 hurt ParkedCar24 1000000\n", 1, false},
        {"the car the player drives",
         "at 3 walk 598 652\nat 7 enter car\nat 12 hurt ParkedCar24 1000000\n", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string log, errors;
        app::RunResult result = PlayInTheCity(dir, c.script, 16, log, errors);
        EXPECT_EQ(log.find("Pilot: in ParkedCar24") != std::string::npos, c.driving) << log;
        EXPECT_EQ(result.report["game"]["kills"]["vehiclesWrecked"].get<long long>(), c.wrecked)
            << errors;
    }
}
