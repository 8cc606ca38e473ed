#include "platform/vendors/Records.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vendors {
namespace {

struct Sent {
    std::string name;
    int n = 0;
};

std::vector<int> Numbers(const RecordLog<Sent>& log) {
    std::vector<int> out;
    for (const Sent& s : log) out.push_back(s.n);
    return out;
}

TEST(RecordLog, KeepsTheNewestRecordsOldestFirst) {
    RecordLog<Sent> log(3);
    EXPECT_TRUE(log.empty());
    for (int i = 1; i <= 5; ++i) log.push_back(Sent{i % 2 ? "odd" : "even", i});
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.total(), 5u);
    EXPECT_EQ(Numbers(log), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(log.front().n, 3);
    EXPECT_EQ(log.back().n, 5);
    EXPECT_EQ(log[1].n, 4);
    EXPECT_EQ((log.end() - 2)->n, 4);
    EXPECT_EQ(log.end() - log.begin(), 3);
    EXPECT_EQ(CountNamed(log, "odd"), 2);
    EXPECT_EQ(Named(log, "even").size(), 1u);
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end(),
                               [](const Sent& a, const Sent& b) { return a.n < b.n; }));
}

// A run that reads no records keeps only a few of each kind; a log made
// after it (the next test's stand-ins) looks back over the whole window again.
TEST(RecordLog, AKeptRecordsScopeSetsTheWindowOfTheLogsMadeWhileItLasts) {
    {
        KeptRecordsScope few(2);
        RecordLog<Sent> log;
        for (int i = 1; i <= 5; ++i) log.push_back(Sent{"sent", i});
        EXPECT_EQ(Numbers(log), (std::vector<int>{4, 5}));
        EXPECT_EQ(log.total(), 5u);
        KeptRecordsScope none(0);
        EXPECT_EQ(RecordLog<Sent>().capacity(), 1u);
    }
    EXPECT_EQ(KeptRecords(), kKeptRecords);
    RecordLog<Sent> after;
    for (int i = 1; i <= 5; ++i) after.push_back(Sent{"sent", i});
    EXPECT_EQ(after.size(), 5u);
}

// The slot of the dropped record comes back with its old contents, so a
// caller that assigns into it reuses its buffers.
TEST(RecordLog, ANewRecordReusesTheSlotOfTheOneItDrops) {
    RecordLog<Sent> log(2);
    log.push_back(Sent{std::string(100, 'a'), 1});
    log.push_back(Sent{"b", 2});
    const char* buffer = log.front().name.data();
    Sent& slot = log.Next();
    EXPECT_EQ(slot.n, 1);
    slot.name.assign(1, 'c');
    slot.n = 3;
    EXPECT_EQ(log.back().name.data(), buffer);
    EXPECT_EQ(Numbers(log), (std::vector<int>{2, 3}));
}

TEST(RecordLog, ClearForgetsEverythingAndStartsAgainInOrder) {
    RecordLog<Sent> log(3);
    for (int i = 1; i <= 4; ++i) log.push_back(Sent{"x", i});
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.total(), 0u);
    for (int i = 10; i <= 14; ++i) log.push_back(Sent{"x", i});
    EXPECT_EQ(Numbers(log), (std::vector<int>{12, 13, 14}));
}

// A log written in a steady frame builds its slots up front: before and
// after the wrap every record lands in a shaped slot, in order, and a clear
// lets go of the records but not of the shapes.
TEST(RecordLog, APreallocatedLogHandsOutShapedSlotsInOrder) {
    RecordLog<Sent> log(3);
    log.Preallocate([](Sent& s) { s.name.reserve(64); });
    EXPECT_TRUE(log.empty());
    for (int i = 1; i <= 5; ++i) {
        Sent& slot = log.Next();
        EXPECT_GE(slot.name.capacity(), 64u) << "record " << i;
        slot.name.assign(i == 1 ? 40 : 1, 'x');
        slot.n = i;
    }
    EXPECT_EQ(Numbers(log), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(log.total(), 5u);
    log.clear();
    EXPECT_TRUE(log.empty());
    Sent& first = log.Next();
    EXPECT_TRUE(first.name.empty()) << "a cleared log keeps nothing of its records";
    EXPECT_GE(first.name.capacity(), 64u);
    first.n = 7;
    EXPECT_EQ(Numbers(log), (std::vector<int>{7}));
}

}  // namespace
}  // namespace vendors
