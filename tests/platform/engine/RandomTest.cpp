/*
 * Checks that Random repeats its sequence for a given seed and that its draws stay within bounds.
 * Some tests compare whole sequences or pin exact numbers; others loop over many draws and check
 * limits, spread, or which elements get picked. Seeds are fixed throughout, so a failure repeats
 * on the next run.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace engine {
namespace {

// One of each kind of draw, so a sequence covers every mapping.
std::vector<double> Draws(Random& random, int count) {
    // A double holds every int and float exactly, so comparing two lists compares the draws
    // themselves.
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.Range(0, 1000));
        out.push_back(random.Range(-5.f, 5.f));
        out.push_back(random.Value());
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(99);
    Random b(99);
    Random other(100);
    const auto first = Draws(a, 200);
    EXPECT_EQ(first, Draws(b, 200));
    EXPECT_NE(first, Draws(other, 200));

    // Seeding again after 600 draws must return to the very start of the sequence.
    a.Seed(99);
    EXPECT_EQ(first, Draws(a, 200));
}

// Saved replays depend on these exact numbers; a change here breaks them.
TEST(RandomTest, SequenceIsPinned) {
    Random random(42);
    std::vector<int> ints;
    for (int i = 0; i < 5; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81}));
    // This value follows the five integer draws, so it also depends on how much of the sequence
    // they use up.
    EXPECT_EQ(random.Value(), 0.0940682963f);
}

TEST(RandomTest, IntRangeStaysInBounds) {
    // The upper bound is excluded, so {0, 1} can only give 0, and an empty or reversed range gives
    // min. The span from INT_MIN to INT_MAX is 4294967295, more than an int can hold.
    const struct {
        int min, max;
    } cases[] = {{0, 1},
                 {-3, 3},
                 {5, 5},
                 {7, 2},
                 {INT_MIN, INT_MAX},
                 {INT_MAX - 1, INT_MAX},
                 {INT_MIN, INT_MIN + 2}};
    Random random(1);
    for (const auto& c : cases) {
        for (int i = 0; i < 1000; ++i) {
            const int v = random.Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(v, c.min);
            } else {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            }
        }
    }
}

TEST(RandomTest, IntRangeIsRoughlyUniform) {
    Random random(7);
    constexpr int kBuckets = 10;
    constexpr int kDraws = 100000;
    int counts[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, kBuckets)];
    for (int count : counts) {
        // Each bucket expects 10000 draws and may be off by 1000.
        EXPECT_NEAR(count, kDraws / kBuckets, kDraws / kBuckets / 10);
    }
}

TEST(RandomTest, FloatsStayInBoundsEitherWayRound) {
    const struct {
        float min, max;
    } cases[] = {{0.f, 1.f}, {-2.5f, 2.5f}, {3.f, 3.f}, {10.f, -10.f}, {1e-30f, 2e-30f}};
    Random random(3);
    for (const auto& c : cases) {
        // Unlike integers, floats may be given with the bounds reversed and may reach either end.
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        for (int i = 0; i < 1000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(RandomTest, PickReturnsEveryElementAndNothingFromEmpty) {
    Random random(5);
    EXPECT_EQ(random.Pick(std::vector<std::string>{}), nullptr);

    const std::vector<std::string> items{"a", "b", "c"};
    // Stores addresses rather than text, so Pick must return pointers into items and not to
    // copies.
    std::set<const std::string*> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string* picked = random.Pick(items);
        ASSERT_NE(picked, nullptr);
        seen.insert(picked);
    }
    EXPECT_EQ(seen, (std::set<const std::string*>{&items[0], &items[1], &items[2]}));
}

}  // namespace
}  // namespace engine
