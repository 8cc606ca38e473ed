/*
 * Checks that WholeTriangles keeps a group of three indices only when each one names a vertex, and
 * drops the whole group otherwise. An unfinished group at the end goes too.
 */
#include "platform/engine/WholeTriangles.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WholeTriangles, KeepsOnlyTrianglesWhoseCornersAreAllVertices) {
    struct Case {
        const char* what;
        std::vector<int> indices;
        std::vector<int> kept;
    };
    // Four vertices: 0 to 3.
    const Case cases[] = {
        {"every triangle good", {0, 1, 2, 0, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"an index past the last vertex", {0, 1, 2, 1, 4, 2, 0, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"a negative index", {0, -1, 2, 0, 2, 3}, {0, 2, 3}},
        {"a trailing pair", {0, 1, 2, 2, 3}, {0, 1, 2}},
        {"nothing whole", {3, 2}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::WholeTriangles(c.indices, 4), c.kept) << c.what;
    }
    // With no vertices even index 0 is past the end.
    EXPECT_TRUE(engine::WholeTriangles({0, 1, 2}, 0).empty());
}

}  // namespace
