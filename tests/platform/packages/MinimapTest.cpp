/*
 * Checks which icons a minimap shows and where it puts them around the player. The tests place
 * icons in the world and ask for the blips again after a change, with no frame stepped in between.
 * The player stays at the origin, so an icon's position is also its offset from him before the map
 * is turned.
 */
#include "platform/packages/Minimap.h"

#include "platform/packages/MinimapIcon.h"
#include "support/EngineTest.h"

namespace {

using packages::Minimap;

class MinimapTest : public EngineTest {
  protected:
    MinimapTest() {
        player = eng->CreateObject("Player");
        map = eng->CreateObject("Minimap")->AddComponent<Minimap>();
        map->player = player;
        map->range = 100.f;
    }
    engine::GameObject* Icon(const std::string& name, const std::string& kind, glm::vec3 at) {
        engine::GameObject* o = eng->CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<packages::MinimapIcon>()->kind = kind;
        return o;
    }
    engine::GameObject* player;
    Minimap* map;
};

TEST_F(MinimapTest, ShowsTheIconsInRangeNearestFirst) {
    // With a range of 100, Far at 150 drops out, and Hidden drops out for being inactive though it
    // is the nearest. Taxi at 10 then comes before Cop at 50.
    Icon("Cop", "Police", {0, 0, 50});
    Icon("Taxi", "Vehicle", {10, 0, 0});
    Icon("Far", "Police", {0, 0, 150});
    Icon("Hidden", "Police", {5, 0, 5})->SetActive(false);
    auto blips = map->Blips();
    ASSERT_EQ(blips.size(), 2u);
    EXPECT_EQ(blips[0].object->name(), "Taxi");
    EXPECT_EQ(blips[1].kind, "Police");
    EXPECT_EQ(map->Count("Police"), 1);
    EXPECT_FLOAT_EQ(blips[1].distance, 50.f);
}

TEST_F(MinimapTest, TheMapTurnsWithThePlayer) {
    Icon("Cop", "Police", {0, 0, 50});  // north of him
    // In the map's offset, y is ahead of the player and x is to his right.
    EXPECT_NEAR(map->Blips()[0].offset.y, 50.f, 1e-3f);
    player->transform().SetEulerAngles({0, 90, 0});  // he faces east
    const glm::vec2 o = map->Blips()[0].offset;
    // North is now on his left.
    EXPECT_NEAR(o.x, -50.f, 1e-3f);
    EXPECT_NEAR(o.y, 0.f, 1e-3f);
    // He still faces east, but a fixed map puts north at the top again.
    map->rotateWithPlayer = false;
    EXPECT_NEAR(map->Blips()[0].offset.y, 50.f, 1e-3f);
}

TEST_F(MinimapTest, WithoutAPlayerItShowsNothing) {
    Icon("Cop", "Police", {0, 0, 5});
    map->player = nullptr;
    EXPECT_TRUE(map->Blips().empty());
}

}  // namespace
