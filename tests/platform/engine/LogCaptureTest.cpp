/*
 * Checks that a LogCapture collects the lines Log writes while it is in scope and puts the earlier
 * sink back when it ends. The first test covers the queries on captured lines, and the others
 * cover nested captures and an empty earlier sink.
 */
#include "platform/engine/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(LogCaptureTest, QueriesMatchExactlyOrBySubstring) {
    LogCapture capture;
    Log::Debug("loaded level 3");
    Log::Error("missing asset 'tree'");
    Log::Debug("loaded level 3");

    EXPECT_THAT(capture.Texts(),
                ElementsAre("loaded level 3", "missing asset 'tree'", "loaded level 3"));
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Error);

    EXPECT_TRUE(capture.Contains("loaded level 3"));
    EXPECT_FALSE(capture.Contains("loaded level"));
    EXPECT_TRUE(capture.ContainsSubstring("asset 'tree"));
    EXPECT_FALSE(capture.ContainsSubstring("asset 'bush"));
    EXPECT_EQ(capture.Count("loaded level 3"), 2);
    EXPECT_EQ(capture.Count("loaded level"), 0);

    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    Log::Debug("after clear");
    EXPECT_THAT(capture.Texts(), ElementsAre("after clear"));
}

TEST(LogCaptureTest, NestedCapturesRestoreAndOptionallyForward) {
    LogCapture outer;
    {
        LogCapture silent;
        Log::Debug("a");
        {
            // Passing true also hands each line to the sink that was there before, so "b" reaches
            // silent too. It stops there, because silent does not forward to outer.
            LogCapture forwarding(true);
            Log::Debug("b");
            EXPECT_THAT(forwarding.Texts(), ElementsAre("b"));
        }
        Log::Debug("c");
        EXPECT_THAT(silent.Texts(), ElementsAre("a", "b", "c"));
    }
    Log::Debug("d");
    EXPECT_THAT(outer.Texts(), ElementsAre("d"));
}

TEST(LogCaptureTest, RestoresAnEmptySink) {
    Log::SetSink({});
    { LogCapture capture; }
    // ExchangeSink returns the sink it replaces, so a false result shows that the capture left the
    // empty one behind.
    EXPECT_FALSE(Log::ExchangeSink({}));
}

}  // namespace
}  // namespace engine
