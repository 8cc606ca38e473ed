/*
 * Loads the shipped city file and checks its size and contents, then feeds broken files to the
 * same loader and checks that it returns false with a fitting problem text. The limits are mostly
 * lower bounds, so the city can grow, but the numbers of pools and NPC counts are fixed.
 */
#include "content/CityData.h"

#include <fstream>

#include <gtest/gtest.h>

#include "content/Assets.h"

using content::CityData;

TEST(CityDataTest, TheShippedCityIsAtLeastAKilometreSquareWithEveryPart) {
    CityData city;
    std::string problem;
    ASSERT_TRUE(content::LoadCity(content::AssetPath("city.json"), city, problem)) << problem;
    EXPECT_GE(city.boundsMax.x - city.boundsMin.x, 1000.f);
    EXPECT_GE(city.boundsMax.z - city.boundsMin.z, 1000.f);
    EXPECT_FALSE(city.lanes.empty());
    EXPECT_FALSE(city.sidewalkAreas.empty());
    EXPECT_FALSE(city.policeSpawnAreas.empty());
    EXPECT_FALSE(city.buildings.empty());
    EXPECT_FALSE(city.water.empty());
    EXPECT_FALSE(city.ramps.empty());
    // The list is flat, three entries to a triangle, so a remainder would mean an incomplete one.
    EXPECT_EQ(city.walkableTriangles.size() % 3, 0u);
    EXPECT_EQ(city.values.pools.size(), 10u);
    EXPECT_EQ(city.values.npcCount.size(), 5u);
    EXPECT_GE(city.values.alertThreshold.size(), 5u);
    bool bike = false, car = false;
    // The conditional selects which of the two flags to set, so both end up true only if each kind
    // is parked somewhere.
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
        {"not json", "{ nope", "is not a JSON object"},
        {"missing parts", "{\"name\":\"x\"}", "bounds"},
        {"bad point", "{\"bounds\":{\"min\":[0,0],\"max\":[1,1,1]}}", "three numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is overwritten for each case.
        std::string path = ::testing::TempDir() + "/city_case.json";
        std::ofstream(path) << c.text;
        CityData city;
        std::string problem;
        EXPECT_FALSE(content::LoadCity(path, city, problem));
        EXPECT_NE(problem.find(c.problemPart), std::string::npos) << problem;
    }
    std::string problem;
    CityData city;
    EXPECT_FALSE(content::LoadCity("/nonexistent/city.json", city, problem));
    EXPECT_NE(problem.find("cannot open"), std::string::npos);
}
