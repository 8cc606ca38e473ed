// A player who leaves when a full-screen ad closes, in whole runs of cityrun:
// where the run ends, what the events say and what the next session finds.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CityrunMain.h"
#include "app/TempDir.h"
#include "app/lib/Scenario.h"
#include "content/Assets.h"

namespace {

// A roamer's session: the city, a car and a drive, with an ad break every
// 20 s so that interstitials come early.
constexpr const char* kPlay =
    "at 0 network wifi\n"
    "at 0 tutorial close\n"
    "at 9 tap PlayButton\n"
    "at 14 walk 598 652\n"
    "at 19 enter car\n"
    "at 24 drive 700 700\n";
// Goes 46 s past the last line of kPlay at 24 s, enough for the two interstitials an uncut run
// must show; a run that is cut short must stay below it.
constexpr double kSeconds = 70;

// What one run left behind, read back from its files. The events keep the file's order, so the
// last element is the last line written, and eventsText holds the raw bytes for comparing two runs
// exactly.
struct Session {
    int exitCode = -1;
    nlohmann::json report;
    std::vector<nlohmann::json> events;
    std::string eventsText;

    // Sums the format over both networks. A format or network missing from the report counts as 0,
    // but "ads" and "formats" must be there, because the report is const here and indexing cannot
    // add them.
    long long Impressions(const std::string& format) const {
        long long n = 0;
        for (const char* net : {"admob", "max"}) {
            n += report["ads"]["formats"]
                     .value(format, nlohmann::json::object())
                     .value(net, nlohmann::json::object())
                     .value("impressions", 0LL);
        }
        return n;
    }
    std::vector<nlohmann::json> Left() const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["service"] == "player" && e["name"] == "left") out.push_back(e);
        return out;
    }
};

// Gives the value as JSON text, so a string keeps its quotes ("interstitial" comes back with them)
// while the number 1 is plain 1. An empty result means no such parameter, since dumped JSON is
// never empty.
std::string Param(const nlohmann::json& event, const std::string& name) {
    for (const auto& p : event["params"])
        if (p["name"] == name) return p["value"].dump();
    return "";
}

// Runs that name the same data folder are successive sessions of one player; a new name starts a
// fresh player.
class LeaveAfterAds : public ::testing::Test {
  protected:
    void SetUp() override {
        nlohmann::json remote =
            nlohmann::json::parse(ReadFile(content::AssetPath("remote-config.json")));
        // Changes this one value and keeps the rest of the shipped configuration.
        remote["values"]["AdsConfig"]["Configs"]["Config"]["SDKAdBreakTimer"] = 20;
        std::ofstream(dir / "remote.json") << remote.dump();
    }

    // Seed and start date are fixed, so two runs in fresh data folders differ only by the extra
    // scenario lines, and their outputs can be compared directly.
    Session Play(const std::string& data, const std::string& extra) {
        // The number keeps one run's scenario, report and events apart from the next one's, even
        // when both share a data folder.
        const std::string tag = std::to_string(++runs_);
        const std::string scenario = dir / ("s" + tag + ".txt");
        // The temporary stream closes at the end of this statement, so the scenario is complete on
        // disk before the run reads it.
        std::ofstream(scenario) << kPlay << extra;
        const std::string report = dir / ("r" + tag + ".json");
        const std::string events = dir / ("e" + tag + ".jsonl");
        CityrunOutcome o = CityrunMain(
            {"--quiet", "--seconds", std::to_string(kSeconds), "--seed", "5", "--scenario",
             scenario, "--data-dir", dir / data, "--remote-config", dir / "remote.json",
             "--start-date", "2027-01-04T09:00:00+00:00", "--report", report, "--events", events});
        Session s;
        s.exitCode = o.exitCode;
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(o.exitCode, 0) << o.err;
        s.report = nlohmann::json::parse(ReadFile(report));
        s.eventsText = ReadFile(events);
        std::istringstream lines(s.eventsText);
        for (std::string line; std::getline(lines, line);)
            s.events.push_back(nlohmann::json::parse(line));
        return s;
    }

    TempDir dir;
    int runs_ = 0;
};

TEST(LeaveVerb, LinesAreReadAndBadOnesNamed) {
    struct Case {
        const char* line;
        const char* says;  // null: accepted
    };
    // The seeds sit on both sides of the largest signed 64-bit number: 9223372036854775807 is
    // read, one more is refused. The chance is tried just past 1, below 0 and as nan.
    const Case cases[] = {
        {"at 0 leave after fullscreen 0.05", nullptr},
        {"at 0 leave after interstitial 1 0", nullptr},
        {"at 0 leave after appopen 0 1 9223372036854775807", nullptr},
        {"at 0 leave after rewardedinterstitial 0.5 0.01 0", nullptr},
        {"at 0 leave after fullscreen 1.000001", "CHANCE is from 0 to 1"},
        {"at 0 leave after fullscreen -0.1", "CHANCE is from 0 to 1"},
        {"at 0 leave after fullscreen nan", "CHANCE is from 0 to 1"},
        {"at 0 leave after fullscreen 0.1 2", "GROWTH is from 0 to 1"},
        {"at 0 leave after fullscreen 0.1 0 -1", "SEED is a whole number"},
        {"at 0 leave after fullscreen 0.1 0 9223372036854775808", "SEED is a whole number"},
        {"at 0 leave after rewarded 0.1", "not a full-screen ad a player leaves after"},
        {"at 0 leave after banner 0.1", "not a full-screen ad a player leaves after"},
        {"at 0 leave after fullscreen", "needs after"},
        {"at 0 leave before fullscreen 0.1", "needs after"},
        {"at 0 leave after fullscreen 0.1 0 1 2", "needs after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto scenario = app::ParseScenario(c.line, "leave.txt", error);
        EXPECT_EQ(static_cast<bool>(scenario), c.says == nullptr) << error;
        if (c.says) {
            EXPECT_NE(error.find("leave.txt:1"), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST_F(LeaveAfterAds, ACertainLeaveEndsTheSessionAtTheAdsCloseAndTheNextSessionFollowsIt) {
    const Session whole = Play("whole", "");
    // Without a second interstitial in the uncut run, stopping at the first would prove nothing.
    ASSERT_GE(whole.Impressions("interstitial"), 2);
    EXPECT_FALSE(whole.report["quit"].get<bool>());
    EXPECT_TRUE(whole.Left().empty());

    const Session cut = Play("cut", "at 0 leave after interstitial 1\n");
    EXPECT_EQ(cut.Impressions("interstitial"), 1);
    EXPECT_TRUE(cut.report["quit"].get<bool>());
    ASSERT_EQ(cut.Left().size(), 1u);
    const nlohmann::json left = cut.Left()[0];
    EXPECT_EQ(Param(left, "format"), "\"interstitial\"");
    EXPECT_EQ(Param(left, "ads"), "1");
    // The leaving is the session's last event and its last frame.
    EXPECT_EQ(cut.events.back(), left);
    EXPECT_EQ(cut.report["frames"].get<long long>(), left["frame"].get<long long>());
    EXPECT_LT(cut.report["sim_seconds"].get<double>(), kSeconds);
    // What the shorter session saved is less than the whole one's.
    EXPECT_LT(cut.report["preferences"]["userLevelLTV"].get<double>(),
              whole.report["preferences"]["userLevelLTV"].get<double>());

    // The data folder of the cut run again: its saved preferences must make this session number 2.
    const Session next = Play("cut", "");
    EXPECT_EQ(next.report["preferences"]["SDKsessionNumber"], 2);
    EXPECT_EQ(next.report["preferences"]["FirstSessionDate"],
              cut.report["preferences"]["FirstSessionDate"]);
}

TEST_F(LeaveAfterAds, TheChanceGrowsWithTheAdsSeenAndCountsOnlyItsKind) {
    struct Case {
        const char* line;
        const char* format;
        const char* ads;
    };
    // Each chance comes to exactly 0 or 1 at the ad that decides, so no case depends on luck. In
    // the third, 0.5 plus a growth of 0.5 for the one ad already seen makes 1 at the interstitial.
    const Case cases[] = {
        // 0 at the first interstitial, 1 at the second.
        {"at 0 leave after interstitial 0 1\n", "\"interstitial\"", "2"},
        // The app-open ad at the start is full-screen too.
        {"at 0 leave after fullscreen 1\n", "\"appopen\"", "1"},
        // Set after the app-open ad closed: that ad still counts as seen.
        {"at 20 leave after fullscreen 0.5 0.5\n", "\"interstitial\"", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // runs_ is read before Play raises it, giving data0, data1 and data2: a fresh player for
        // each case.
        const Session s = Play(std::string("data") + std::to_string(runs_), c.line);
        const std::vector<nlohmann::json> left = s.Left();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(Param(left[0], "format"), c.format);
        EXPECT_EQ(Param(left[0], "ads"), c.ads);
        EXPECT_TRUE(s.report["quit"].get<bool>());
    }
}

TEST_F(LeaveAfterAds, AChanceOfZeroChangesNothing) {
    const Session whole = Play("whole", "");
    const Session stays = Play("stays", "at 0 leave after fullscreen 0\n");
    EXPECT_TRUE(stays.Left().empty());
    // Compares the raw text, so even a shifted time or a reordered event would show.
    EXPECT_EQ(stays.eventsText, whole.eventsText);
    for (const char* key : {"ads", "preferences", "frames", "sim_seconds", "quit", "world"}) {
        EXPECT_EQ(stays.report[key], whole.report[key]) << key;
    }
}

}  // namespace
