// A run's report says what it was made from, and a run with a pinned device
// clock can be made again byte for byte.
#include "app/lib/RunManifest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CityrunMain.h"
#include "app/CityrunProcess.h"
#include "app/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(Sha256Test, TheStandardsTestVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(app::Sha256Hex(c.message), c.digest);
        // Read from a file in pieces, as the run's inputs are.
        std::ofstream(dir / "m", std::ios::binary) << c.message;
        EXPECT_EQ(app::FileSha256(dir / "m"), c.digest);
    }
    EXPECT_FALSE(app::FileSha256(dir / "missing"));
}

class ReplayTest : public ::testing::Test {
  protected:
    // One run of the program, as a tester makes it; the report and events are
    // read and the data folder removed, so the next run starts the same way.
    std::pair<std::string, std::string> RunOnce(const std::string& startDate) {
        std::vector<std::string> args{
            "--quiet", "--data-dir", dir / "data", "--scenario",   scenario,   "--seconds",    "3",
            "--seed",  "7",          "--report",   dir / "r.json", "--events", dir / "e.jsonl"};
        if (!startDate.empty()) args.insert(args.end(), {"--start-date", startDate});
        EXPECT_EQ(RunCityrunProcess(args, dir / "stdout", dir / "stderr"), 0)
            << ReadFile(dir / "stderr");
        std::pair<std::string, std::string> written{ReadFile(dir / "r.json"),
                                                    ReadFile(dir / "e.jsonl")};
        fs::remove_all(dir / "data");
        return written;
    }

    TempDir dir;
    std::string scenario = dir / "s.txt";
};

TEST_F(ReplayTest, TwoRunsWithAPinnedClockWriteTheSameBytes) {
    std::ofstream(scenario) << "at 0.5 network none\nat 1.5 network wifi\n";
    auto first = RunOnce("2026-12-24T09:00:00+01:00");
    auto second = RunOnce("2026-12-24T09:00:00+01:00");
    ASSERT_FALSE(first.second.empty()) << "the run sent events";
    EXPECT_EQ(first.first, second.first) << "the reports differ";
    EXPECT_EQ(first.second, second.second) << "the events differ";

    nlohmann::json report = nlohmann::json::parse(first.first);
    EXPECT_FALSE(report.contains("wall_seconds"));
    const nlohmann::json& run = report["run"];
    EXPECT_EQ(run["version"], app::Version());
    EXPECT_EQ(run["seed"], 7);
    EXPECT_EQ(run["fps"], 60);
    EXPECT_EQ(run["device_clock_start"], "2026-12-24T09:00:00.0000000+01:00");
    EXPECT_EQ(run["options"]["start_date"], "2026-12-24T09:00:00+01:00");
    EXPECT_EQ(run["inputs"]["scenario"]["path"], scenario);
    EXPECT_EQ(run["inputs"]["scenario"]["sha256"], *app::FileSha256(scenario));
    for (const char* input : {"device", "remote_config", "ad_market", "assets"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(run["inputs"][input]["sha256"].get<std::string>().size(), 64u);
    }

    // Another day is another run: the date reaches what the SDK saves.
    auto otherDay = RunOnce("2027-03-01T09:00:00+01:00");
    EXPECT_NE(otherDay.first, first.first);
    // Without a pinned clock the report keeps the wall time.
    auto unpinned = RunOnce("");
    EXPECT_TRUE(nlohmann::json::parse(unpinned.first).contains("wall_seconds"));
}

TEST(VersionTest, VersionPrintsTheBuildsVersion) {
    CityrunOutcome r = CityrunMain({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("cityrun ") + app::Version() + "\n");
    EXPECT_NE(std::string(app::Version()), "");
}

}  // namespace
