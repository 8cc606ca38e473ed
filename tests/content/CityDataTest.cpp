#include "content/CityData.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Assets.h"

using content::CityData;

TEST(CityDataTest, TheShippedCityIsAtLeastAKilometreSquareWithEveryPart) {
    std::string problem;
    const std::optional<CityData> loaded =
        content::LoadCity(content::AssetPath("city.json"), &problem);
    ASSERT_TRUE(loaded) << problem;
    const CityData& city = *loaded;
    EXPECT_GE(city.boundsMax.x - city.boundsMin.x, 1000.f);
    EXPECT_GE(city.boundsMax.z - city.boundsMin.z, 1000.f);
    EXPECT_FALSE(city.lanes.empty());
    EXPECT_FALSE(city.sidewalkAreas.empty());
    EXPECT_FALSE(city.policeSpawnAreas.empty());
    EXPECT_FALSE(city.buildings.empty());
    EXPECT_FALSE(city.water.empty());
    EXPECT_FALSE(city.ramps.empty());
    EXPECT_EQ(city.walkableTriangles.size() % 3, 0u);
    EXPECT_EQ(city.values.pools.size(), 10u);
    EXPECT_EQ(city.values.npcCount.size(), 5u);
    EXPECT_GE(city.values.alertThreshold.size(), 5u);
    bool bike = false, car = false;
    for (auto& v : city.parkedVehicles) (v.bike ? bike : car) = true;
    EXPECT_TRUE(bike && car);
}

TEST(CityDataTest, BrokenFilesAreRefusedWithAProblem) {
    struct Case {
        const char* name;
        const char* text;
        const char* problemPart;
    };
    const Case cases[] = {
        {"not json", "{ nope", "not valid JSON: parse error at line 1, column 4"},
        {"not an object", "[1]", "must be a JSON object"},
        {"missing parts", "{\"name\":\"x\"}", "bounds"},
        {"bad point", "{\"bounds\":{\"min\":[0,0],\"max\":[1,1,1]}}", "three numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = ::testing::TempDir() + "/city_case.json";
        std::ofstream(path) << c.text;
        std::string problem;
        EXPECT_FALSE(content::LoadCity(path, &problem));
        EXPECT_NE(problem.find(c.problemPart), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_FALSE(content::LoadCity("/nonexistent/city.json", &problem));
    EXPECT_NE(problem.find("does not exist"), std::string::npos);
}

// Counts the scene builds object by object are refused at the field that
// sets them, before anything is built; so is a type that does not fit.
TEST(CityDataTest, CountsOutOfRangeAndWrongTypesNameTheField) {
    std::ifstream shipped(content::AssetPath("city.json"));
    const nlohmann::json city = nlohmann::json::parse(shipped);
    const struct {
        const char* pointer;
        nlohmann::json value;
        const char* problem;
    } cases[] = {
        {"/values/pools/0/size", 1e8,
         "values.pools[0].size (100000000.0) must be between 0 and 1024"},
        {"/values/pools/0/size", 1e20, "values.pools[0].size"},
        {"/values/pools/0/size", -1, "values.pools[0].size (-1) must be between 0 and 1024"},
        {"/values/pools/0/size", 2.5, "values.pools[0].size must be a whole number"},
        {"/values/traffic/cars", 1000000,
         "values.traffic.cars (1000000) must be between 0 and 256"},
        {"/values/pedestrians/NpcCount/2", 1e9, "values.pedestrians.NpcCount[2]"},
        {"/values/traffic/speed", "fast", "values.traffic.speed must be a number"},
        {"/values/tags/player", 3, "values.tags.player must be a string"},
        {"/lanes/3/from", 1e20, "lanes[3].from"},
        {"/values/layers/Water", 40, "values.layers.Water (40) must be between 0 and 31"},
        {"/sidewalkAreas/0/waypoints/1", "x",
         "sidewalkAreas[0].waypoints[1] must be a point of three numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json doc = city;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string problem;
        EXPECT_FALSE(content::LoadCityText(doc.dump(), "city.json", &problem));
        EXPECT_NE(problem.find(std::string("city.json: ") + c.problem), std::string::npos)
            << problem;
    }
}
