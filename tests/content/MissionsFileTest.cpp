#include "content/MissionsFile.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Assets.h"

namespace {

using nlohmann::json;

json Shipped() {
    std::ifstream in(content::AssetPath("missions.json"));
    return json::parse(in);
}

TEST(MissionsFileTest, TheShippedFilePasses) {
    std::string problem;
    EXPECT_TRUE(content::MissionsFile::Check(Shipped(), &problem)) << problem;
}

// A file whose missions could not be offered as written is refused with the
// field named, rather than building a city that silently offers nothing.
TEST(MissionsFileTest, AFileThatCannotBeOfferedSaysWhereAndWhy) {
    const struct {
        const char* pointer;
        json value;
        const char* problem;
    } cases[] = {
        {"/missions", json::object(), "missions must be a list"},
        {"/missions/2/index", 7, "missions[2].index (7) must be between 0 and 4"},
        {"/missions/0/cutscene", "Finale", "missions[0].cutscene \"Finale\" is not one of the"},
        {"/cutscenes/0/tracks/1/clips/0/camera", "Cameras/Drone",
         "cutscenes[0].tracks[1].clips[0].camera \"Cameras/Drone\" is not a camera"},
        {"/phone/tutorialPages", 10000000,
         "phone.tutorialPages (10000000) must be between 0 and 16"},
        {"/missions/0/reward", 1e20, "missions[0].reward"},
        {"/missions/0/time", "soon", "missions[0].time must be a whole number"},
        {"/pickups/0/value", -5, "pickups[0].value (-5) must be between 0"},
        {"/pickups/1/position", json::array({1, 2}), "pickups[1].position must be a point"},
        {"/missions/1", json::array(), "missions[1] must be an object"},
        {"/pickups/4/weapon", "Flamethrower",
         "pickups[4].weapon \"Flamethrower\" is not one of the game's weapons (Bat, Pistol, "
         "Shotgun, Rifle)"},
        {"/pickups/3/weapon", "pistol", "pickups[3].weapon \"pistol\" is not one of the game's"},
        {"/missions/0/points/1", json::array({1, "up", 3}),
         "missions[0].points[1] must be a point of three numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = Shipped();
        doc[json::json_pointer(c.pointer)] = c.value;
        std::string problem;
        EXPECT_FALSE(content::MissionsFile::Parse(doc.dump(), &problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_FALSE(content::MissionsFile::Parse("{\n  \"missions\": [,]\n}", &problem));
    EXPECT_NE(problem.find("not valid JSON: parse error at line 2, column 16"), std::string::npos)
        << problem;
}

// Every count and range of the missions file at its edges: each bound is
// taken, one past it is refused with the field, the value and the range.
TEST(MissionsFileTest, EveryRangeIsTakenAtItsBoundsAndRefusedOnePast) {
    using content::MissionsFile;
    const long long lastIndex = static_cast<long long>(Shipped()["missions"].size()) - 1;
    const struct {
        const char* pointer;
        const char* field;
        long long max;
    } ranges[] = {
        {"/missions/2/index", "missions[2].index", lastIndex},
        {"/missions/0/reward", "missions[0].reward", MissionsFile::kMaxReward},
        {"/missions/1/ramp/reward", "missions[1].ramp.reward", MissionsFile::kMaxReward},
        {"/pickups/0/value", "pickups[0].value", MissionsFile::kMaxReward},
        {"/ramps/0/reward", "ramps[0].reward", MissionsFile::kMaxReward},
        {"/missions/0/time", "missions[0].time", MissionsFile::kMaxSeconds},
        {"/missions/4/stars", "missions[4].stars", 5},
        {"/phone/tutorialPages", "phone.tutorialPages", MissionsFile::kMaxTutorialPages},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.pointer);
        for (const long long value : {0LL, c.max}) {
            json doc = Shipped();
            doc[json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_TRUE(MissionsFile::Parse(doc.dump(), &problem)) << value << ": " << problem;
        }
        for (const long long value : {-1LL, c.max + 1}) {
            json doc = Shipped();
            doc[json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_FALSE(MissionsFile::Parse(doc.dump(), &problem)) << value;
            EXPECT_NE(problem.find(std::string(c.field) + " (" + std::to_string(value) +
                                   ") must be between 0 and " + std::to_string(c.max)),
                      std::string::npos)
                << problem;
        }
    }
}

// Each list may hold kMaxListLength entries and no more; the headings are
// numbers.
TEST(MissionsFileTest, ListsAreTakenUpToTheirLongestAndHeadingsMustBeNumbers) {
    using content::MissionsFile;
    const struct {
        const char* pointer;
        const char* field;
    } lists[] = {
        {"/pickups", "pickups"},
        {"/ramps", "ramps"},
        {"/phone/notes", "phone.notes"},
        {"/missions/0/points", "missions[0].points"},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.pointer);
        const json entry = Shipped()[json::json_pointer(c.pointer)][0];
        for (const std::size_t length : {std::size_t{MissionsFile::kMaxListLength},
                                         std::size_t{MissionsFile::kMaxListLength} + 1}) {
            json doc = Shipped();
            doc[json::json_pointer(c.pointer)] = json::array();
            for (std::size_t i = 0; i < length; ++i) {
                doc[json::json_pointer(c.pointer)].push_back(entry);
            }
            std::string problem;
            const bool taken = MissionsFile::Parse(doc.dump(), &problem).has_value();
            if (length == std::size_t{MissionsFile::kMaxListLength}) {
                EXPECT_TRUE(taken) << problem;
            } else {
                EXPECT_FALSE(taken);
                EXPECT_NE(problem.find(std::string(c.field) + " has " + std::to_string(length) +
                                       " entries, more than " +
                                       std::to_string(MissionsFile::kMaxListLength)),
                          std::string::npos)
                    << problem;
            }
        }
    }
    const struct {
        const char* pointer;
        const char* field;
    } headings[] = {{"/missions/1/bikeHeading", "missions[1].bikeHeading"},
                    {"/missions/2/carHeading", "missions[2].carHeading"}};
    for (const auto& c : headings) {
        SCOPED_TRACE(c.pointer);
        json doc = Shipped();
        doc[json::json_pointer(c.pointer)] = "north";
        std::string problem;
        EXPECT_FALSE(MissionsFile::Parse(doc.dump(), &problem));
        EXPECT_NE(problem.find(std::string(c.field) + " must be a number"), std::string::npos)
            << problem;
    }
}

}  // namespace
