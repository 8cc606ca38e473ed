/*
 * Checks scripted replies from both ends: how Deliver times the callbacks of a Reply, and how
 * ParseReply turns words into one. The delivery test records each callback with its frame number
 * relative to the call, then compares the whole list, so a missing, extra or early callback fails.
 * The parsing tests need no engine and run tables of accepted and refused word lists.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/vendors/Reply.h"
#include "platform/vendors/ReplyWords.h"
#include "support/EngineTest.h"

namespace {

using vendors::Reply;

class ReplyTest : public EngineTest {
  protected:
    // What a scripted call delivered, each with the frame it came on.
    struct Delivery {
        std::string what;
        long long frame;
        bool operator==(const Delivery&) const = default;
        // GoogleTest finds this by argument lookup and uses it to print a failed comparison as
        // readable text.
        friend void PrintTo(const Delivery& d, std::ostream* os) {
            *os << d.what << " on frame " << d.frame;
        }
    };
    std::vector<Delivery> delivered;

    // Frames are counted from the call.
    void Script(const Reply& reply, bool withRepeat) {
        // Taken before Deliver is called, so a callback on the very next frame is noted as frame
        // 1.
        const long long start = eng->Time().frameCount();
        // The callbacks run after Script has returned, so they hold copies of note and start; a
        // reference to these locals would dangle.
        auto note = [this, start](std::string what) {
            delivered.push_back({std::move(what), eng->Time().frameCount() - start});
        };
        // Left empty unless the case asks for it. Deliver then uses the answer callback for the
        // second delivery of a Twice reply, as the "twice repeats the answer" case shows.
        std::function<void()> repeat;
        if (withRepeat) repeat = [note] { note("repeat"); };
        vendors::Deliver(
            *eng, reply, "test call", [note] { note("answer"); },
            [note](int code, const std::string& message) {
                note("failure " + std::to_string(code) + " " + message);
            },
            repeat);
    }
};

TEST_F(ReplyTest, DeliversOnLaterFramesAsTheReplySays) {
    // At 60 frames a second, 1 s of real time ends on frame 60.
    struct Case {
        const char* label;
        Reply reply;
        bool withRepeat;
        std::vector<Delivery> expected;
    };
    const Case cases[] = {
        {"at once, on the next frame", Reply::AtOnce(), false, {{"answer", 1}}},
        {"at once ignores left-over seconds",
         [] {
             // Starts from a 5 second delay and changes only the mode, so a delivery on frame 1
             // proves that seconds is ignored for AtOnce.
             Reply r = Reply::After(5);
             r.mode = Reply::Mode::AtOnce;
             return r;
         }(),
         false,
         {{"answer", 1}}},
        {"late", Reply::After(1), false, {{"answer", 60}}},
        {"never", Reply::Never(), true, {}},
        {"failing with a reason and code",
         Reply::Failing("denied", 7, 1),
         false,
         {{"failure 7 denied", 60}}},
        {"failing without a reason",
         Reply::Failing(0.5),
         false,
         {{"failure 1 simulated failure", 30}}},
        {"twice repeats the answer", Reply::Twice(1), false, {{"answer", 60}, {"answer", 61}}},
        {"twice with its own repeat", Reply::Twice(), true, {{"answer", 1}, {"repeat", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share the fixture's list, so the deliveries of the last one must go first.
        delivered.clear();
        Script(c.reply, c.withRepeat);
        EXPECT_TRUE(delivered.empty()) << "nothing is delivered inside the call";
        // Ten seconds is far beyond the longest delay of 1 s, so stray repeats and answers to a
        // Never reply would have time to appear.
        StepSeconds(10);
        EXPECT_EQ(delivered, c.expected);
    }
}

TEST(ReplyWordsTest, ReadsEveryVendorsReplyWords) {
    struct Case {
        std::vector<std::string> words;
        Reply::Mode mode;
        double seconds;
        std::string message;
    };
    // The same word "12" is read in two ways: after fail it is a delay of 12 seconds, after error
    // it is the message and the delay stays 0.
    const Case cases[] = {
        {{"now"}, Reply::Mode::AtOnce, 0, "simulated failure"},
        {{"atonce"}, Reply::Mode::AtOnce, 0, "simulated failure"},
        {{"never"}, Reply::Mode::Never, 0, "simulated failure"},
        {{"late", "8"}, Reply::Mode::Late, 8, "simulated failure"},
        {{"late", "0.25"}, Reply::Mode::Late, 0.25, "simulated failure"},
        {{"twice"}, Reply::Mode::Twice, 0, "simulated failure"},
        {{"twice", "3"}, Reply::Mode::Twice, 3, "simulated failure"},
        {{"fail"}, Reply::Mode::Fail, 0, "simulated failure"},
        {{"fail", "12"}, Reply::Mode::Fail, 12, "simulated failure"},
        {{"error", "no network"}, Reply::Mode::Fail, 0, "no network"},
        // A reason that looks like a number is still a reason.
        {{"error", "12"}, Reply::Mode::Fail, 0, "12"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> line{"consent", "info"};
        line.insert(line.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(line.back());
        std::string problem;
        // The 2 is the index where the reply starts, past the two leading words that name the
        // call.
        auto reply = vendors::ParseReply(line, 2, problem);
        ASSERT_TRUE(reply) << problem;
        EXPECT_TRUE(problem.empty());
        EXPECT_EQ(reply->mode, c.mode);
        EXPECT_EQ(reply->seconds, c.seconds);
        EXPECT_EQ(reply->message, c.message);
        // None of these word forms carries a code, so the parsed reply has code 1.
        EXPECT_EQ(reply->code, 1);
    }
}

TEST(ReplyWordsTest, RefusesBadLinesWithAReason) {
    struct Case {
        std::vector<std::string> words;
        const char* reason;  // a part of the problem text
    };
    // NaN compares false with everything, so a range test that only looks for values below 0 or
    // above 86400 would let it through; the row for it guards against that.
    const Case cases[] = {
        {{}, "needs a reply"},
        {{"late"}, "late needs SECONDS"},
        {{"late", "soon"}, "not \"soon\""},
        {{"late", "-1"}, "from 0 to 86400"},
        {{"late", "90000"}, "from 0 to 86400"},
        {{"late", "nan"}, "from 0 to 86400"},
        {{"late", "inf"}, "from 0 to 86400"},
        {{"fail", "denied"}, "not \"denied\""},
        {{"now", "3"}, "the reply must be"},
        {{"never", "1"}, "the reply must be"},
        {{"error"}, "the reply must be"},
        {{"twice", "1", "2"}, "the reply must be"},
        {{"sometimes"}, "not \"sometimes\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> line{"max", "init"};
        line.insert(line.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(c.reason);
        std::string problem;
        EXPECT_FALSE(vendors::ParseReply(line, 2, problem));
        // Only a part of the text is compared, so the rest of the message can be reworded without
        // touching the table.
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

}  // namespace
