/*
 * Checks path finding and point sampling on a mesh built from a small yard, then baking, loading
 * and the walking agent. The read-only cases share one mesh per suite, while the service cases
 * build their own through the engine's NavMeshService. The yard's trench forces a detour whose
 * length can be worked out by hand, and its island gives a goal that cannot be reached. A baked
 * mesh is tied to the hashes of its geometry and settings, so a change in either makes Load refuse
 * it.
 */
#include "platform/nav/NavMesh.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshService.h"
#include "support/EngineTest.h"

namespace {

using nav::NavGeometry;
using nav::NavMesh;
using nav::NavMeshHit;
using nav::NavMeshPath;
using nav::PathStatus;

// A 30 m square yard cut by a 10 m wide trench from z = 0 to z = 25: from
// one side to the other a walker goes round its end. Far off, an island that
// no path reaches.
NavGeometry Yard() {
    NavGeometry g;
    g.AddQuad({0, 0}, {10, 30}, 0);
    g.AddQuad({20, 0}, {30, 30}, 0);
    // The strip shares the edges x = 10 and x = 20 with the two sides from z = 25 to 30, and is
    // all that joins them.
    g.AddQuad({10, 25}, {20, 30}, 0);
    // The island starts 20 m east of the yard's edge at x = 30.
    g.AddQuad({50, 0}, {60, 10}, 0);
    return g;
}

// Holds one mesh for the whole suite, since building is the costly step. Tests must only read it,
// or the result of one would depend on another.
class NavMeshTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        // The static pointer takes over ownership here, and TearDownTestSuite deletes the mesh.
        mesh = NavMesh::Build(Yard(), {}, &error).release();
        ASSERT_NE(mesh, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete mesh;
        mesh = nullptr;
    }
    static NavMesh* mesh;
};
NavMesh* NavMeshTest::mesh = nullptr;

TEST_F(NavMeshTest, IsBuiltInTilesFromTheWalkableTriangles) {
    EXPECT_GT(mesh->tileCount(), 1);
    EXPECT_GT(mesh->polygonCount(), 0);
    // Yard() is made afresh, so the match shows that the hash follows from the contents and that
    // the mesh keeps it.
    EXPECT_EQ(mesh->geometryHash(), Yard().Hash());
}

TEST_F(NavMeshTest, APathGoesRoundTheTrench) {
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({5, 0, 5}, {25, 0, 5}, path));
    EXPECT_EQ(path.status, PathStatus::Complete);
    // Start, at least one turn at the trench's end, and goal.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 5.f, 0.3f);
    EXPECT_NEAR(path.corners.back().x, 25.f, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 5.f, 0.3f);
    float furthest = 0.f;
    for (const glm::vec3& c : path.corners) {
        furthest = std::max(furthest, c.z);
        // Never over the trench itself below its end.
        if (c.x > 10.5f && c.x < 19.5f) {
            EXPECT_GT(c.z, 24.9f);
        }
    }
    EXPECT_GT(furthest, 24.9f);
    // Up 20 m, across 10 m and down 20 m, near enough.
    EXPECT_GT(path.Length(), 48.f);
    // Past the trench's two end corners the way is 20.6 + 10 + 20.6, about 51.2 m. The bounds
    // leave some 3 m either way for the walker's radius and the mesh's coarseness.
    EXPECT_LT(path.Length(), 54.f);
}

TEST_F(NavMeshTest, APathOnOpenGroundIsStraight) {
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({2, 0, 2}, {8, 0, 20}, path));
    EXPECT_EQ(path.status, PathStatus::Complete);
    // With nothing in the way the path is reduced to its start and its goal.
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), glm::length(glm::vec3(6, 0, 18)), 0.3f);
}

TEST_F(NavMeshTest, AGoalThatCannotBeReachedGivesAPartialPathToTheNearestPoint) {
    NavMeshPath path;
    // A partial path still returns true, so a caller that needs to arrive must look at the status
    // as well.
    ASSERT_TRUE(mesh->CalculatePath({5, 0, 5}, {55, 0, 5}, path));
    EXPECT_EQ(path.status, PathStatus::Partial);
    // The nearest the yard gets to the island is its east edge.
    EXPECT_GT(path.corners.back().x, 28.5f);
    EXPECT_LT(path.corners.back().x, 30.f);
}

TEST_F(NavMeshTest, APathFromFarOffTheMeshFails) {
    NavMeshPath path;
    // (5, 5) lies within the yard, so the height of 40 m alone makes the start fail. The failed
    // call leaves the path Invalid and without corners.
    EXPECT_FALSE(mesh->CalculatePath({5, 40, 5}, {25, 0, 5}, path));
    EXPECT_EQ(path.status, PathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

// The expected point counts only when found is true; the rows that miss leave it blank.
struct SampleCase {
    const char* name;
    glm::vec3 source;
    float radius;
    bool found;
    glm::vec3 expected;
};

// A suite of its own, so SetUpTestSuite runs again for it and builds a second mesh after or before
// the one of NavMeshTest.
class SampleTest : public NavMeshTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleTest, FindsTheNearestWalkablePointWithinTheRadius) {
    const SampleCase& c = GetParam();
    NavMeshHit hit;
    ASSERT_EQ(mesh->SamplePosition(c.source, c.radius, hit), c.found);
    // After a miss there is no point to compare.
    if (!c.found) return;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f);
    EXPECT_LE(hit.distance, c.radius);
    // The distance is measured in space, height included: from 1.5 m above the ground it is about
    // 1.5, which the 2 m radius covers.
    EXPECT_NEAR(hit.distance, glm::length(hit.position - c.source), 1e-4f);
}

// The walkable ground ends near x = 9.6. From x = 12 that is 2.4 m off, within 3; from x = 15 it
// is 5.4 m off, so a radius of 4 misses and 6 reaches. A radius of zero finds nothing, even on the
// ground.
INSTANTIATE_TEST_SUITE_P(
    Points, SampleTest,
    ::testing::Values(SampleCase{"OnTheGround", {5, 0, 5}, 1.f, true, {5, 0, 5}},
                      SampleCase{"AboveTheGround", {5, 1.5f, 5}, 2.f, true, {5, 0, 5}},
                      // The trench's west edge, less the walker's radius.
                      SampleCase{"InTheTrenchNearTheWestSide", {12, 0, 5}, 3.f, true, {9.6f, 0, 5}},
                      SampleCase{"InTheTrenchOutOfReach", {15, 0, 5}, 4.f, false, {}},
                      SampleCase{"InTheTrenchWithReach", {15, 0, 5}, 6.f, true, {9.6f, 0, 5}},
                      SampleCase{"HighAbove", {5, 30, 5}, 10.f, false, {}},
                      SampleCase{"ZeroRadius", {5, 0, 5}, 0.f, false, {}}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(NavMeshBuild, NothingWalkableIsAnErrorNotACrash) {
    std::string error;
    NavGeometry none;
    EXPECT_EQ(NavMesh::Build(none, {}, &error), nullptr);
    EXPECT_EQ(error, "no triangles");

    NavGeometry bad;
    bad.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 lies beyond the two vertices, and Build must answer with null for it.
    bad.indices = {0, 1, 7};
    EXPECT_EQ(NavMesh::Build(bad, {}, &error), nullptr);

    // These triangles form a valid 10 m square, so the failure comes from their slope and has its
    // own message, apart from that of empty input.
    NavGeometry wall;  // upright: steeper than any walker climbs
    wall.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    wall.AddTriangle({10, 0, 0}, {10, 10, 0}, {0, 10, 0});
    EXPECT_EQ(NavMesh::Build(wall, {}, &error), nullptr);
    EXPECT_EQ(error, "nothing walkable");
}

TEST_F(NavMeshTest, ABakedMeshLoadsOnlyForItsOwnGeometryAndSettings) {
    const std::vector<std::uint8_t> bytes = mesh->Save();
    const nav::NavMeshSettings settings;
    std::string error;
    auto loaded = NavMesh::Load(bytes, Yard().Hash(), settings.Hash(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->tileCount(), mesh->tileCount());
    NavMeshPath a, b;
    ASSERT_TRUE(mesh->CalculatePath({5, 0, 5}, {25, 0, 5}, a));
    ASSERT_TRUE(loaded->CalculatePath({5, 0, 5}, {25, 0, 5}, b));
    // Compared exactly: the loaded mesh must give the very same corners, with no tolerance.
    EXPECT_EQ(a.corners, b.corners);

    NavGeometry other = Yard();
    // The new quad lies far from the yard and changes no path in it, yet the hash differs and the
    // bake is refused.
    other.AddQuad({100, 100}, {110, 110}, 0);
    EXPECT_EQ(NavMesh::Load(bytes, other.Hash(), settings.Hash(), &error), nullptr);
    EXPECT_EQ(error, "baked from other geometry");
    nav::NavMeshSettings wider;
    // The walker's radius shapes the baked ground, so a mesh made for another radius cannot stand
    // in for this one.
    wider.agentRadius = 1.f;
    EXPECT_EQ(NavMesh::Load(bytes, Yard().Hash(), wider.Hash(), &error), nullptr);
    EXPECT_EQ(error, "baked with other settings");
}

TEST_F(NavMeshTest, ADamagedBakedFileIsRefused) {
    const std::vector<std::uint8_t> good = mesh->Save();
    const std::uint64_t gh = Yard().Hash(), sh = nav::NavMeshSettings{}.Hash();
    // Samples the first byte, one near the front, the middle and the last, so damage has to be
    // noticed along the whole length. XOR with a nonzero value is sure to change the byte.
    for (std::size_t at : {std::size_t{0}, std::size_t{30}, good.size() / 2, good.size() - 1}) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x5a;
        EXPECT_EQ(NavMesh::Load(bad, gh, sh), nullptr) << "byte " << at;
    }
    // Keeping 0 bytes gives an empty vector, which must be refused like any other short input.
    for (std::size_t keep : {std::size_t{0}, std::size_t{10}, good.size() / 3}) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(keep));
        EXPECT_EQ(NavMesh::Load(cut, gh, sh), nullptr) << "first " << keep << " bytes";
    }
}

class NavServiceTest : public EngineTest {
  protected:
    ~NavServiceTest() override { std::filesystem::remove(path); }
    nav::NavMeshService& service() { return eng->Service<nav::NavMeshService>(); }
    std::string path =
        (std::filesystem::temp_directory_path() /
         ("cityrun-nav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin"))
            .string();
};

TEST_F(NavServiceTest, BakesOnceAndLoadsTheBakedMeshWhileTheGeometryIsTheSame) {
    // A file left by an earlier run could make the first call load it instead of building.
    std::filesystem::remove(path);
    ASSERT_TRUE(service().LoadOrBuild(path, Yard()));
    EXPECT_EQ(service().origin(), "built");
    ASSERT_TRUE(std::filesystem::exists(path));

    ASSERT_TRUE(service().LoadOrBuild(path, Yard()));
    EXPECT_EQ(service().origin(), "loaded");
    EXPECT_TRUE(log.ContainsSubstring("NavMesh: loaded"));

    NavGeometry changed = Yard();
    // The added square lies apart from the yard at z = 40 to 50. The sample at z = 45 below hits
    // it, which the mesh in the old file could not do.
    changed.AddQuad({0, 40}, {10, 50}, 0);
    ASSERT_TRUE(service().LoadOrBuild(path, changed));
    EXPECT_EQ(service().origin(), "built");
    EXPECT_TRUE(log.ContainsSubstring("not used (baked from other geometry); building"));
    NavMeshHit hit;
    EXPECT_TRUE(service().SamplePosition({5, 0, 45}, 1.f, hit));
}

TEST_F(NavServiceTest, WithoutAMeshNothingIsFound) {
    NavMeshHit hit;
    NavMeshPath path;
    // The 100 m radius rules out distance as the cause: the service has no mesh, and answers false
    // instead of failing.
    EXPECT_FALSE(service().SamplePosition({0, 0, 0}, 100.f, hit));
    EXPECT_FALSE(service().CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    NavGeometry none;
    EXPECT_FALSE(service().Build(none));
    EXPECT_TRUE(log.Contains("NavMesh: nothing built from 0 triangles: no triangles"));
}

TEST_F(NavServiceTest, AnAgentWalksRoundTheTrenchAtItsSpeed) {
    ASSERT_TRUE(service().Build(Yard()));
    engine::GameObject* walker = eng->CreateObject("Walker");
    walker->transform().SetPosition({5, 0, 5});
    auto* agent = walker->AddComponent<nav::NavAgent>();
    agent->speed = 5.f;
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    // This is the length along the path, about 51 m; the straight line is only 20 m.
    const float length = agent->remainingDistance();
    EXPECT_GT(length, 48.f);

    StepSeconds(2);
    // Two seconds at 5 m/s use up 10 m of the path.
    EXPECT_NEAR(length - agent->remainingDistance(), 10.f, 0.2f);
    EXPECT_NEAR(glm::length(agent->velocity()), 5.f, 0.01f);
    // Heading up the yard, toward the trench's end.
    EXPECT_GT(walker->transform().forward().z, 0.9f);

    // With game time stopped the agent must not move at all, hence the exact comparison. The scale
    // has to go back to 1 before StepUntil, or the walker would not arrive.
    eng->Time().SetTimeScale(0.f);
    const glm::vec3 frozen = walker->transform().position();
    StepSeconds(3);
    EXPECT_EQ(walker->transform().position(), frozen);
    eng->Time().SetTimeScale(1.f);

    // About 41 m are left, a little over 8 s at 5 m/s, so 12 s leave room to spare.
    EXPECT_TRUE(StepUntil([&] { return agent->arrived(); }, 12));
    EXPECT_NEAR(walker->transform().position().x, 25.f, 0.05f);
    EXPECT_NEAR(walker->transform().position().z, 5.f, 0.05f);
    // Arrival drops the path, and the remaining distance is then exactly 0.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.f);
}

TEST_F(NavServiceTest, AnAgentStopsShortByItsStoppingDistance) {
    ASSERT_TRUE(service().Build(Yard()));
    engine::GameObject* walker = eng->CreateObject("Walker");
    walker->transform().SetPosition({2, 0, 2});
    auto* agent = walker->AddComponent<nav::NavAgent>();
    agent->stoppingDistance = 2.f;
    ASSERT_TRUE(agent->SetDestination({2, 0, 20}));
    EXPECT_TRUE(StepUntil([&] { return agent->arrived(); }, 10));
    // The goal is at z = 20 and the agent halts 2 m before it, at 18.
    EXPECT_NEAR(walker->transform().position().z, 18.f, 0.05f);
}

}  // namespace
