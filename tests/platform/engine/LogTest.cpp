/*
 * Checks how Log passes lines to its sink and marks them with a frame and a time. Sink and stamp
 * are shared by the whole process, so the fixture removes the sink before each test, then puts it
 * back and clears the stamp. Tests install a collector that appends to lines_ under a mutex, and
 * read a copy through Lines. The harder cases log from inside a sink or stamp, or from several
 * threads while both are replaced.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = Log::ExchangeSink({}); }
    void TearDown() override {
        Log::SetSink(saved_);
        Log::SetStamp({});
    }

    // A plain sink, so these tests do not lean on LogCapture.
    Log::Sink Collector() {
        // The sink holds a pointer to the fixture, so it must not stay installed after TearDown.
        return [this](const LogLine& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    void Collect() { Log::SetSink(Collector()); }

    std::vector<LogLine> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    Log::Sink saved_;
    std::mutex mutex_;
    std::vector<LogLine> lines_;
};

TEST_F(LogTest, LinesCarryLevelTextAndStamp) {
    Collect();
    Log::Debug("before stamp");
    Log::SetStamp([] { return std::pair{42LL, 1.5}; });
    Log::Error("after stamp");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Debug);
    EXPECT_EQ(lines[0].text, "before stamp");
    // Without a stamp both frame and time read zero.
    EXPECT_EQ(lines[0].frame, 0);
    EXPECT_EQ(lines[0].realTime, 0.0);
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].text, "after stamp");
    EXPECT_EQ(lines[1].frame, 42);
    EXPECT_EQ(lines[1].realTime, 1.5);
}

TEST_F(LogTest, EmptySinkDropsLinesAndExchangeReturnsThePreviousSink) {
    Log::Debug("nobody listens");
    EXPECT_FALSE(Log::Enabled());
    EXPECT_FALSE(Log::ExchangeSink({}));

    Collect();
    EXPECT_TRUE(Log::Enabled());
    Log::Sink previous = Log::ExchangeSink({});
    Log::Error("dropped");
    ASSERT_TRUE(previous);
    // The sink handed back by ExchangeSink still works once installed again.
    Log::SetSink(previous);
    Log::Error("kept");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "kept");
}

TEST_F(LogTest, SinkMayLogAndReplaceItselfWithoutDeadlock) {
    const Log::Sink collector = Collector();
    // The sink is replaced while it is still running, so Log must not hold a lock that these calls
    // need. "inner" passes through this same lambda but does not match "outer", which ends the
    // recursion.
    Log::SetSink([collector](const LogLine& line) {
        collector(line);
        if (line.text == "outer") {
            Log::Debug("inner");
            Log::SetSink(collector);
        }
    });
    Log::Debug("outer");
    Log::Debug("after");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "outer");
    EXPECT_EQ(lines[1].text, "inner");
    EXPECT_EQ(lines[2].text, "after");
}

TEST_F(LogTest, StampThatLogsDoesNotRecurse) {
    Collect();
    Log::SetStamp([] {
        Log::Debug("from stamp");
        return std::pair{7LL, 2.0};
    });
    Log::Debug("line");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The stamp is worked out before its line reaches the sink, so the line logged inside it
    // arrives first, and unstamped.
    EXPECT_EQ(lines[0].text, "from stamp");
    EXPECT_EQ(lines[0].frame, 0);
    EXPECT_EQ(lines[1].text, "line");
    EXPECT_EQ(lines[1].frame, 7);
}

TEST_F(LogTest, ManyThreadsLoggingWhileSinkAndStampChange) {
    // Re-installing the same sink over and over must never lose a line.
    const Log::Sink collector = Collector();
    Log::SetSink(collector);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        while (!stop) {
            Log::SetSink(collector);
            Log::SetStamp([] { return std::pair{1LL, 1.0}; });
            Log::SetStamp({});
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([] {
            for (int i = 0; i < 2000; ++i) Log::Debug("x");
        });
    }
    for (auto& w : writers) w.join();
    // Set only after the writers are joined, so that replacing goes on for as long as they write.
    stop = true;
    changer.join();

    Log::Debug("final");
    const auto lines = Lines();
    // 4 threads times 2000 lines, plus the final one.
    EXPECT_EQ(lines.size(), 8001u);
    EXPECT_EQ(lines.back().text, "final");
}

}  // namespace
}  // namespace engine
