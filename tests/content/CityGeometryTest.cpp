#include "content/CityGeometry.h"

#include <string>

#include <gtest/gtest.h>

#include "content/Assets.h"
#include "content/CityData.h"
#include "platform/nav/NavMeshStore.h"
#include "support/EnvVar.h"

// The build bakes the city's nav mesh from the city file and ships it beside
// the assets; a process entering the city takes it without baking, which it
// can only do while the file's hashes are those of the city it loads.
TEST(CityGeometryTest, TheNavMeshTheBuildShipsIsTheOneOfTheShippedCity) {
    const content::CityData* city = content::DefaultCity();
    ASSERT_NE(city, nullptr);
    const std::string shipped = content::BesideAssetsPath("city.navmesh");
    std::string why;
    const auto mesh = nav::NavMeshStore::Read(shipped, content::CityNavGeometry(*city).Hash(),
                                              content::CityNavSettings().Hash(), &why);
    ASSERT_NE(mesh, nullptr) << shipped << ": " << why;
    nav::NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition(city->playerStart, 5.f, hit));
}

TEST(CityGeometryTest, WhatTheBuildShipsLiesBesideTheAssetsFolderByName) {
    struct Case {
        const char* assets;
        const char* want;
    };
    const Case cases[] = {
        {"/opt/cityrun/share/cityrun/assets", "/opt/cityrun/share/cityrun/city.navmesh"},
        {"/opt/cityrun/share/cityrun/assets/", "/opt/cityrun/share/cityrun/city.navmesh"},
        {"build/release/assets", "build/release/city.navmesh"},
    };
    for (const Case& c : cases) {
        const EnvVar assets("CITYRUN_ASSETS", c.assets);
        EXPECT_EQ(content::BesideAssetsPath("city.navmesh"), c.want) << c.assets;
    }
}
