/*
 * Checks how JSON becomes a market profile and how bad input is turned away. Parse takes the text
 * and a name to use in messages, Load takes a path and reads the file or pipe behind it. Both
 * return an empty result on refusal and put the reason into the caller's error string, so the
 * tests check the result before they look into it. The cases run from the layering of settings,
 * through refusals and the limits of each setting, to reading files up to the largest size.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "platform/vendors/market/MarketProfile.h"

namespace {

using vendors::market::Format;
using vendors::market::MarketProfile;
using vendors::market::Network;

// "all" stands after "interstitial" in the text and still applies first, so the order of the keys
// does not matter. The interstitial keeps its own 0.5 over 0.9 but takes its sources and precision
// from "all", and the banner, with no entry of its own, gets 0.9. Keys named "comment" are
// accepted at the top, network and format levels.
TEST(MarketProfile, AllAppliesFirstAndAFormatsOwnEntriesWin) {
    std::string error;
    auto p = MarketProfile::Parse(R"({
        "comment": "test",
        "max": {"comment": "MAX", "interstitial": {"comment": "x", "fillRate": 0.5, "loadSeconds": [1, 3]},
                "all": {"fillRate": 0.9, "sources": ["Unity Ads"], "precision": "estimated"}}
    })",
                                  "m.json", &error);
    // Ends the test before an empty result would be dereferenced below.
    ASSERT_TRUE(p) << error;
    const auto& inter = p->Get(Network::Max, Format::Interstitial);
    EXPECT_DOUBLE_EQ(inter.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(inter.loadSeconds.min, 1);
    EXPECT_DOUBLE_EQ(inter.loadSeconds.max, 3);
    EXPECT_EQ(inter.sources, (std::vector<std::string>{"Unity Ads"}));
    EXPECT_EQ(inter.precision, vendors::market::RevenuePrecision::Estimated);
    EXPECT_DOUBLE_EQ(p->Get(Network::Max, Format::Banner).fillRate, 0.9);
    EXPECT_DOUBLE_EQ(p->Get(Network::AdMob, Format::Banner).fillRate, 1) << "built-in";
}

TEST(MarketProfile, BadProfilesAreRefusedWithTheFileAndTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The brackets are balanced, so it is the depth of 200 that gets this text refused. The string
    // must outlive the table, which keeps only a pointer to its characters.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // A reason is only a part of the expected message. Keys are matched by case, so "fillrate" is
    // refused although "fillRate" is a setting.
    const Case cases[] = {
        {"{", "m.json: not valid JSON"},
        {"[]", "m.json: must be an object of networks"},
        {R"({"unity": {}})", "m.json: unity is not a network"},
        {R"({"max": {"popup": {}}})", "max.popup is not an ad format"},
        {R"({"max": {"banner": 3}})", "m.json: max.banner must be an object"},
        {R"({"max": {"banner": {"fillrate": 1}}})", "max.banner.fillrate is not a setting"},
        {R"({"max": {"banner": {"fillRate": 1.5}}})",
         "max.banner.fillRate (1.5) must be between 0 and 1"},
        {R"({"max": {"banner": {"fillRate": "high"}}})", "max.banner.fillRate must be a number"},
        {R"({"admob": {"rewarded": {"loadSeconds": [3, 1]}}})", "min is above its max"},
        {R"({"admob": {"rewarded": {"loadSeconds": -1}}})", "loadSeconds (-1) must be between 0"},
        {R"({"admob": {"all": {"refreshSeconds": 0.01}}})", "admob.all.refreshSeconds"},
        {R"({"admob": {"all": {"sources": []}}})", "admob.all.sources"},
        {R"({"admob": {"all": {"precision": "rough"}}})", "admob.all.precision"},
        {deep.c_str(), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(MarketProfile::Parse(c.text, "m.json", &error));
        // Checked on its own because several reasons in the table leave out the file name.
        EXPECT_NE(error.find("m.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Every setting's range at its edges: the bounds are taken, a value just past
// either is refused with the setting named.
TEST(MarketProfile, EverySettingIsTakenAtItsBoundsAndRefusedJustPast) {
    struct Case {
        // The values are raw JSON text that is pasted in after the key, so a number, a pair or a
        // list all fit the same table.
        const char* key;
        std::vector<std::string> taken;
        std::vector<std::string> refused;
        // This text must follow the key directly. An empty one leaves open how the message goes
        // on.
        const char* says;  // after "admob.interstitial.KEY"
    };
    // Builds ["s0","s1",...,"s63"], the longest list of sources that is accepted.
    const std::string sources64 = "[" + [] {
        std::string list;
        for (int i = 0; i < 64; ++i)
            list += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\"";
        return list;
    }() + "]";
    // Drops the closing bracket and adds a 65th name, one more than is accepted.
    const std::string sources65 = sources64.substr(0, sources64.size() - 1) + ",\"one more\"]";
    // Settings with a range take a single number or a pair, and a pair may have equal ends, as in
    // [86400, 86400]. For refreshSeconds 0 stands apart from the range: 0 and 1 are taken, but
    // 0.999 between them is refused.
    const Case cases[] = {
        {"fillRate", {"0", "1"}, {"-0.001", "1.001"}, " ("},
        {"displayFailureRate", {"0", "1"}, {"-0.001", "1.001"}, " ("},
        {"watchRate", {"0", "1"}, {"-0.001", "1.001"}, " ("},
        {"clickRate", {"0", "1"}, {"-0.001", "1.001"}, " ("},
        {"loadSeconds", {"0", "86400", "[0, 86400]"}, {"-0.001", "86400.001"}, ""},
        {"onScreenSeconds", {"0", "86400", "[86400, 86400]"}, {"86400.001", "[0, 86400.001]"}, ""},
        {"skipAfterSeconds", {"0", "86400"}, {"-0.001", "86400.001"}, ""},
        {"revenue", {"0", "100", "[0, 100]"}, {"-0.001", "100.001", "[0, 100.001]"}, ""},
        {"expirySeconds", {"0", "604800"}, {"-0.001", "604800.001"}, " ("},
        {"refreshSeconds", {"0", "1", "86400"}, {"0.999", "86400.001", "-0.001"}, ""},
        {"sources",
         {"[\"a\"]", sources64, "[\"" + std::string(100, 'n') + "\"]"},
         {"[]", sources65, "[\"\"]", "[\"" + std::string(101, 'n') + "\"]"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // For fillRate and "0" this gives {"admob": {"interstitial": {"fillRate": 0}}}.
        auto profile = [&](const std::string& value) {
            return std::string(R"({"admob": {"interstitial": {")") + c.key + "\": " + value + "}}}";
        };
        for (const std::string& value : c.taken) {
            std::string error;
            EXPECT_TRUE(MarketProfile::Parse(profile(value), "m.json", &error))
                << value << ": " << error;
        }
        for (const std::string& value : c.refused) {
            std::string error;
            EXPECT_FALSE(MarketProfile::Parse(profile(value), "m.json", &error)) << value;
            EXPECT_NE(error.find(std::string("m.json: admob.interstitial.") + c.key + c.says),
                      std::string::npos)
                << value << ": " << error;
        }
    }
}

TEST(MarketProfile, TheShippedProfileIsUsable) {
    std::string error;
    auto p = MarketProfile::Load(std::string(CITYRUN_SOURCE_ASSETS) + "/ad-market.json", &error);
    ASSERT_TRUE(p) << error;
    // Realistic figures: not everything fills, and a rewarded video runs
    // about half a minute.
    EXPECT_LT(p->Get(Network::AdMob, Format::Interstitial).fillRate, 1);
    // Checks the lower end of the range, so no length drawn from it can be shorter than 15 s.
    EXPECT_GE(p->Get(Network::Max, Format::Rewarded).onScreenSeconds.min, 15);
    EXPECT_GT(p->Get(Network::Max, Format::Banner).refreshSeconds, 0);
}

// Read by the common reader of inputs, so each refusal names the file and
// says what is wrong with it in the words every other input uses, whatever
// kind of file it is.
TEST(MarketProfile, AFileThatCannotBeAProfileIsNamedWithWhy) {
    TempDir dir;
    // Opening the stream creates the file, and the temporary closes it at the end of the statement
    // with nothing written.
    std::ofstream(dir / "empty.json").flush();
    const std::string folder = CITYRUN_SOURCE_ASSETS;
    // These messages are compared whole, not searched for a part. The last case is a device and
    // not a regular file, and is refused for being empty, not for its kind.
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {"/nonexistent/market.json", "/nonexistent/market.json: does not exist"},
        {folder, folder + ": is a folder, not a file"},
        {dir / "empty.json", dir / "empty.json" + ": is empty"},
        {"/dev/null", "/dev/null: is empty"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(MarketProfile::Load(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.says);
    }
}

// The limit at its edge, in a file and in a pipe (what `<(generator)` gives):
// the largest profile is read, one byte more is refused before anything of it
// is parsed.
TEST(MarketProfile, TheLargestProfileIsReadAndOneByteMoreIsRefused) {
    TempDir dir;
    // An object left open, so that spaces and a closing brace can fill it up to any size and still
    // leave valid JSON.
    const std::string head = "{\"admob\": {}";
    for (const std::size_t bytes :
         {vendors::market::kMaxProfileBytes, vendors::market::kMaxProfileBytes + 1}) {
        // The head has 12 characters and the brace one, so the limit of 1048576 bytes takes
        // 1048563 spaces.
        const std::string text = head + std::string(bytes - head.size() - 1, ' ') + "}";
        ASSERT_EQ(text.size(), bytes);
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + (piped ? " bytes in a pipe" : " bytes in a file"));
            std::string path = dir / "market.json";
            int fds[2] = {-1, -1};
            std::thread writer;
            if (piped) {
                ASSERT_EQ(::pipe(fds), 0);
                // This path lets Load open the pipe by name, as it would a file.
                path = "/dev/fd/" + std::to_string(fds[0]);
                // The text is far larger than a usual pipe buffer, so writing it on this thread
                // would block before Load began to read. The thread closes the write end when it
                // is done, because the reader sees the end of the input only then.
                writer = std::thread([&fds, &text] {
                    std::size_t done = 0;
                    while (done < text.size()) {
                        // A write to a pipe may take only part of the data, so the loop goes on
                        // from what was accepted.
                        const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
                        if (n <= 0) break;
                        done += static_cast<std::size_t>(n);
                    }
                    ::close(fds[1]);
                });
            } else {
                // Truncation replaces the file of the previous size, and the temporary stream is
                // flushed and closed before Load opens the path.
                std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
            }
            std::string error;
            const bool read = MarketProfile::Load(path, &error).has_value();
            if (piped) {
                // The read end stays open until the writer has finished, since writing to a pipe
                // without a reader raises SIGPIPE, which by default ends the process. The join
                // also has to come before text and fds, which the thread uses by reference, go out
                // of scope.
                writer.join();
                ::close(fds[0]);
            }
            if (bytes == vendors::market::kMaxProfileBytes) {
                EXPECT_TRUE(read) << error;
            } else {
                EXPECT_FALSE(read);
                EXPECT_EQ(error, path + ": is larger than 1048576 bytes");
            }
        }
    }
}

}  // namespace
