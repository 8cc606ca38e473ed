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

}  // namespace
