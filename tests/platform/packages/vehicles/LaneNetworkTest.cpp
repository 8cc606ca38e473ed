/*
 * Checks the lane graph on its own, without vehicles: joining lanes at their ends, finding the
 * closest lane to a point, and searching a route that respects the one-way directions. The
 * constructor adds four lanes that form a 100 m square and a fifth that touches none of them, then
 * connects them. AddLane hands back the index by which the tests refer to a lane later.
 */
#include "platform/packages/vehicles/LaneNetwork.h"

#include "support/EngineTest.h"

namespace {

using packages::LaneNetwork;

// A one-way block, anticlockwise seen from above: south side eastward, east
// side northward, north side westward, west side southward; and a lane off on
// its own.
class LaneNetworkTest : public EngineTest {
  protected:
    LaneNetworkTest() : lanes(eng->Service<LaneNetwork>()) {
        // The point in the middle changes nothing about the shape, but routes along this lane have
        // to pass through it.
        south = lanes.AddLane({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, 50);
        east = lanes.AddLane({{100, 0, 0}, {100, 0, 100}}, 30);
        north = lanes.AddLane({{100, 0, 100}, {0, 0, 100}}, 50);
        west = lanes.AddLane({{0, 0, 100}, {0, 0, 0}}, 50);
        lonely = lanes.AddLane({{500, 0, 500}, {600, 0, 500}}, 50);
        // Comes after the last AddLane, since it links the lanes that exist by then.
        lanes.ConnectEnds(1.f);
    }
    LaneNetwork& lanes;
    int south, east, north, west, lonely;
};

TEST_F(LaneNetworkTest, JunctionsJoinWhereOneLaneEndsAndAnotherStarts) {
    EXPECT_EQ(lanes.lane(south).next, std::vector<int>{east});
    // The west lane ends at the origin, where the south lane begins, and this closes the loop.
    EXPECT_EQ(lanes.lane(west).next, std::vector<int>{south});
    EXPECT_TRUE(lanes.lane(lonely).next.empty());
    EXPECT_FLOAT_EQ(lanes.lane(south).length, 100.f);
    // A single point makes no lane, so it is refused with -1 instead of an index.
    EXPECT_EQ(lanes.AddLane({{1, 0, 1}}), -1);
}

TEST_F(LaneNetworkTest, FindsTheNearestLaneAndHowFarAlongItIs) {
    LaneNetwork::Spot s = lanes.Nearest({70, 0, 3});
    EXPECT_EQ(s.lane, south);
    EXPECT_FLOAT_EQ(s.distance, 70.f);
    EXPECT_FLOAT_EQ(s.offset, 3.f);
    // This point is 2 m from the east lane, but 40 m from the north one and 60 m from the south
    // one.
    EXPECT_EQ(lanes.Nearest({98, 0, 60}).lane, east);
    EXPECT_EQ(lanes.PointAt(east, 25.f), glm::vec3(100, 0, 25));
}

TEST_F(LaneNetworkTest, ARouteFollowsTheOneWayLanes) {
    std::vector<glm::vec3> route;
    ASSERT_TRUE(lanes.Route({20, 0, 0}, {50, 0, 100}, route));
    EXPECT_EQ(route.front(), glm::vec3(20, 0, 0));
    EXPECT_EQ(route.back(), glm::vec3(50, 0, 100));
    // Round by the east side, the only way the lanes go.
    bool east = false;
    // Exact comparison works because the route carries the lanes' own corner points unchanged. The
    // local east hides the lane index of the same name.
    for (const glm::vec3& p : route) east = east || (p.x == 100.f && p.z == 100.f);
    EXPECT_TRUE(east);
    float length = 0.f;
    for (std::size_t i = 1; i < route.size(); ++i) length += glm::length(route[i] - route[i - 1]);
    // 80 m to the end of the south lane, 100 m up the east one, then 50 m back along the north
    // one.
    EXPECT_NEAR(length, 80.f + 100.f + 50.f, 0.01f);
}

TEST_F(LaneNetworkTest, AGoalBehindOnTheSameLaneGoesRoundTheBlock) {
    std::vector<glm::vec3> route;
    ASSERT_TRUE(lanes.Route({60, 0, 0}, {40, 0, 0}, route));
    float length = 0.f;
    for (std::size_t i = 1; i < route.size(); ++i) length += glm::length(route[i] - route[i - 1]);
    // 40 m to the lane's end, three full sides of 100 m, and 40 m along the south lane again.
    EXPECT_NEAR(length, 380.f, 0.01f);
    // route still holds the previous answer, so the count below also shows that Route replaces the
    // contents and does not append.
    ASSERT_TRUE(lanes.Route({40, 0, 0}, {60, 0, 0}, route));
    EXPECT_EQ(route.size(), 3u);  // the start, the lane's middle point, the goal
}

TEST_F(LaneNetworkTest, NoRouteWhereNoLaneLeads) {
    std::vector<glm::vec3> route;
    // The goal lies on the lane of its own, which no other lane leads to.
    EXPECT_FALSE(lanes.Route({20, 0, 0}, {550, 0, 500}, route));
    EXPECT_TRUE(route.empty());
}

}  // namespace
