// A run's report says what it was made from, and a run with a pinned device
// clock can be made again byte for byte.
#include "app/lib/RunManifest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CityrunMain.h"
#include "app/CityrunProcess.h"
#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "support/EnvVar.h"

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

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run reads its inputs before its first frame and plays what it read; the
// report's hashes are of those bytes, whatever the files become later.
TEST(RunInputsTest, TheHashesAreOfWhatTheRunRead) {
    TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(CITYRUN_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const EnvVar assetsAt("CITYRUN_ASSETS", assets.c_str());
    const fs::path given = dir / "market.json";
    fs::copy_file(assets / "ad-market.json", given);

    struct Case {
        const char* name;
        std::string adMarket;  // --ad-market; empty: the assets' profile
        fs::path profile;
    };
    for (const Case& c : {Case{"the assets' profile", "", assets / "ad-market.json"},
                          Case{"--ad-market", given.string(), given}}) {
        SCOPED_TRACE(c.name);
        const std::string played = Bytes(c.profile);
        app::RunOptions options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.scenario.clear();
        options.seconds = 1;
        options.quiet = true;
        options.adMarket = c.adMarket;
        std::ostringstream out, err;
        app::RunEnvironment env;
        env.out = &out;
        env.err = &err;
        auto run = [&] {
            fs::remove_all(dir / "data");
            app::RunResult r = app::Run(options, env);
            EXPECT_EQ(r.exitCode, 0) << r.problem;
            return r.report["run"]["inputs"];
        };
        const nlohmann::json before = run();
        EXPECT_EQ(before["ad_market"]["path"], c.profile.string());
        EXPECT_EQ(before["ad_market"]["sha256"], app::Sha256Hex(played));

        // Changed after the check: still a profile and a folder that read,
        // so only the report can tell which was played.
        env.setupHooks.push_back([&](engine::Engine&, const app::RunOptions&) {
            std::ofstream(c.profile, std::ios::app) << "\n";
            std::ofstream(assets / "extra.txt") << "added";
            return std::string();
        });
        const nlohmann::json during = run();
        EXPECT_EQ(during["ad_market"]["sha256"], app::Sha256Hex(played));
        EXPECT_EQ(during["assets"], before["assets"]);

        // The next run reads the changed files and says so.
        env.setupHooks.clear();
        const nlohmann::json after = run();
        EXPECT_EQ(after["ad_market"]["sha256"], app::Sha256Hex(played + "\n"));
        EXPECT_NE(after["assets"]["sha256"], before["assets"]["sha256"]);
        EXPECT_EQ(after["assets"]["files"], before["assets"]["files"].get<int>() + 1);
        fs::remove(assets / "extra.txt");
        std::ofstream(c.profile, std::ios::binary | std::ios::trunc) << played;
    }
}

TEST(VersionTest, VersionPrintsTheBuildsVersion) {
    CityrunOutcome r = CityrunMain({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("cityrun ") + app::Version() + "\n");
    EXPECT_NE(std::string(app::Version()), "");
}

}  // namespace
