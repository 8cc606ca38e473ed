/*
 * Loads the shipped city file, and broken or edited versions of it, through LoadCity and
 * LoadCityText, and checks both whether it loads and what problem text is left behind. The tests
 * of single fields parse the shipped JSON, overwrite one value in a copy and load the dumped text,
 * so that value is the sole difference from a city that loads. The tests of whole files go through
 * a path instead, written in the test temp directory where the text is made up. Problems are
 * matched as substrings, so rewording a message in the loader fails these tests even when the
 * refusal itself is right.
 */
#include "content/CityData.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/InputFile.h"

using content::CityData;

TEST(CityDataTest, TheShippedCityIsAtLeastAKilometreSquareWithEveryPart) {
    std::string problem;
    const std::optional<CityData> loaded =
        content::LoadCity(content::AssetPath("city.json"), &problem);
    // ASSERT leaves the test here on failure, so the empty optional is not dereferenced below.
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
    // The list is flat, three entries to a triangle: a remainder would mean one cut short.
    EXPECT_EQ(city.walkableTriangles.size() % 3, 0u);
    // The bounds test further down edits pools[9] and NpcCount[4], the last entries at these
    // sizes. If a size changes here, those pointers have to move with it.
    EXPECT_EQ(city.values.pools.size(), 10u);
    EXPECT_EQ(city.values.npcCount.size(), 5u);
    EXPECT_GE(city.values.alertThreshold.size(), 5u);
    bool bike = false, car = false;
    // The conditional chooses which flag to set, so one pass shows whether both kinds occur.
    for (auto& v : city.parkedVehicles) (v.bike ? bike : car) = true;
    EXPECT_TRUE(bike && car);
}

TEST(CityDataTest, BrokenFilesAreRefusedWithAProblem) {
    struct Case {
        const char* name;
        const char* text;
        const char* problemPart;
    };
    // In the first text the n could begin null, and the parser gives up at the o, the fourth
    // character. In the last one min holds two numbers; every part but bounds is missing too, yet
    // the point has to be the problem named.
    const Case cases[] = {
        {"not json", "{ nope", "not valid JSON: parse error at line 1, column 4"},
        {"not an object", "[1]", "must be a JSON object"},
        {"missing parts", "{\"name\":\"x\"}", "bounds"},
        {"bad point", "{\"bounds\":{\"min\":[0,0],\"max\":[1,1,1]}}", "three numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = ::testing::TempDir() + "/city_case.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before LoadCity opens it. Opening also truncates, which lets the cases share one path.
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
    // 1e8 becomes a floating-point JSON number and is quoted as 100000000.0, while -1 stays an
    // integer and is quoted bare. 1e20 fits no 64-bit integer, so converting it before checking
    // its range would be undefined.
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
        // The non-const operator[] creates a missing object key instead of failing, so a misspelt
        // pointer is not reported here.
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string problem;
        EXPECT_FALSE(content::LoadCityText(doc.dump(), "city.json", &problem));
        // The name given to LoadCityText opens the problem. Matching it together with the field
        // shows that the field's path is complete from its root.
        EXPECT_NE(problem.find(std::string("city.json: ") + c.problem), std::string::npos)
            << problem;
    }
}

// Every count the city file sets, at both ends of its range: the bound itself
// loads, one past it is refused with the field, the value and the range named.
TEST(CityDataTest, EveryCountLoadsAtItsBoundsAndIsRefusedOnePast) {
    std::ifstream shipped(content::AssetPath("city.json"));
    const nlohmann::json city = nlohmann::json::parse(shipped);
    // For the two lists the first and the last entry are tried, so a check that skips either end
    // is noticed.
    const struct {
        const char* pointer;
        const char* field;
        int max;
    } counts[] = {
        {"/values/pools/0/size", "values.pools[0].size", content::kMaxPoolSize},
        {"/values/pools/9/size", "values.pools[9].size", content::kMaxPoolSize},
        {"/values/pedestrians/NpcCount/0", "values.pedestrians.NpcCount[0]", content::kMaxCrowd},
        {"/values/pedestrians/NpcCount/4", "values.pedestrians.NpcCount[4]", content::kMaxCrowd},
        {"/values/traffic/cars", "values.traffic.cars", content::kMaxTraffic},
        {"/values/traffic/bikes", "values.traffic.bikes", content::kMaxTraffic},
        {"/values/traffic/swapCars", "values.traffic.swapCars", content::kMaxTraffic},
        {"/values/traffic/swapBikes", "values.traffic.swapBikes", content::kMaxTraffic},
        {"/values/pedestrians/maxItemsToSpawn", "values.pedestrians.maxItemsToSpawn",
         content::kMaxItemsToSpawn},
        {"/values/layers/Water", "values.layers.Water", content::kMaxLayer},
        {"/values/layers/Default", "values.layers.Default", content::kMaxLayer},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.pointer);
        const std::string range = " must be between 0 and " + std::to_string(c.max);
        for (const long long value : {0LL, static_cast<long long>(c.max)}) {
            nlohmann::json doc = city;
            doc[nlohmann::json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_TRUE(content::LoadCityText(doc.dump(), "city.json", &problem))
                << value << ": " << problem;
        }
        // The sum is done in long long, where one past the maximum cannot overflow an int. For the
        // Water layer, whose maximum is 31, the value 32 has to give "city.json:
        // values.layers.Water (32) must be between 0 and 31".
        for (const long long value : {-1LL, static_cast<long long>(c.max) + 1}) {
            nlohmann::json doc = city;
            doc[nlohmann::json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_FALSE(content::LoadCityText(doc.dump(), "city.json", &problem)) << value;
            EXPECT_NE(problem.find("city.json: " + std::string(c.field) + " (" +
                                   std::to_string(value) + ")" + range),
                      std::string::npos)
                << problem;
        }
        // Whole numbers only.
        nlohmann::json doc = city;
        doc[nlohmann::json::json_pointer(c.pointer)] = 1.5;
        std::string problem;
        EXPECT_FALSE(content::LoadCityText(doc.dump(), "city.json", &problem));
        EXPECT_NE(problem.find(std::string(c.field) + " must be a whole number"), std::string::npos)
            << problem;
    }
}

// The city file is read up to the size of any input: a file of exactly that
// size loads, one byte more is refused as too large.
TEST(CityDataTest, AFileOfTheLargestInputSizeLoadsAndOneByteMoreIsRefused) {
    std::ifstream shipped(content::AssetPath("city.json"), std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    std::string padded = text.str();
    // The padding below is an unsigned difference: a shipped file over the limit would wrap it
    // round to a huge count.
    ASSERT_LT(padded.size(), engine::kMaxInputBytes);
    // Spaces after the closing brace are plain whitespace to JSON, so the size reaches the limit
    // while the city stays the same.
    padded.append(engine::kMaxInputBytes - padded.size(), ' ');
    const std::string path = ::testing::TempDir() + "/city_at_the_limit.json";
    // Binary mode keeps newlines from being translated on Windows, which would make the file
    // longer than the string.
    std::ofstream(path, std::ios::binary) << padded;
    std::string problem;
    EXPECT_TRUE(content::LoadCity(path, &problem)) << problem;
    // One more space is still valid JSON, so size alone can be the reason for the refusal.
    std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    EXPECT_FALSE(content::LoadCity(path, &problem));
    EXPECT_NE(
        problem.find(path + " is larger than " + std::to_string(engine::kMaxInputBytes) + " bytes"),
        std::string::npos)
        << problem;
    // A failed EXPECT does not leave the test, so the file is removed even when a check above
    // fails.
    std::remove(path.c_str());
}
