// A disk that fills during a run: the game plays on to its end, the saves
// that failed are told (once in the log, counted in the summary and the
// report, from when), the run ends with its own exit code, and the events
// and trace files stop on a whole line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/OutputFiles.h"
#include "app/lib/Runner.h"
#include "app/lib/ScriptAccounting.h"
#include "platform/engine/Engine.h"
#include "support/FailingDisk.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// cityrun's run with these arguments, with the disk filling at `fullAt`
// simulated seconds.
Outcome RunFillingAt(double fullAt, std::vector<std::string> args) {
    args.insert(args.begin(), "cityrun");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    app::CommandLine cl = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(cl.run) << cl.error;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    env.setupHooks.push_back([fullAt](engine::Engine& e, const app::RunOptions&) {
        e.Scheduler().PostAfter(fullAt,
                                [] { failing_disk::Current() = failing_disk::Failure::Full; });
        return std::string();
    });
    Outcome o;
    o.exitCode = app::Run(cl.options, env).exitCode;
    failing_disk::Current() = failing_disk::Failure::None;
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Saves fail from the moment the disk fills; of the codes a run can end
// with, the one for lost saves wins, and every other problem is still told.
TEST(FullDisk, SavesThatFailEndTheRunWithTheirOwnCodeAndSayFromWhen) {
    failing_disk::Install();
    TempDir dir;
    std::ofstream(dir / "tap.txt") << "at 0.2 tap Nobody\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string alsoSays;  // on stderr besides the failed saves
    };
    const Case cases[] = {
        {"saves alone", {"--scenario", ""}, ""},
        {"and a scenario line that failed",
         {"--scenario", dir / "tap.txt"},
         "cityrun: the scenario went wrong"},
        {"and an events file that could not be written",
         {"--scenario", "", "--events", "/dev/full"},
         "cityrun: --events /dev/full: a write failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        std::vector<std::string> args{"--data-dir", dir / "data",    "--seconds",
                                      "30",         "--report",      dir / "report.json",
                                      "--quiet",    "--start-scene", "GameSplash"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome o = RunFillingAt(1.0, args);
        EXPECT_EQ(o.exitCode, app::kExitSavesFailed) << o.err;

        nlohmann::json report = nlohmann::json::parse(std::ifstream(dir / "report.json"));
        const nlohmann::json& failed = report["failed_saves"];
        ASSERT_GT(failed["count"].get<int>(), 0) << failed;
        EXPECT_GE(failed["from"].get<double>(), 1.0);
        EXPECT_EQ(failed["reason"], "the disk is full");
        EXPECT_EQ(report["frames"], 1800) << "the game went on to its end";

        std::ostringstream from;
        from << failed["from"].get<double>();
        const std::string counted = std::to_string(failed["count"].get<int>());
        EXPECT_NE(o.out.find("saves failed:   " + counted + " from " + from.str() +
                             " s (the disk is full)\n"),
                  std::string::npos)
            << o.out;
        EXPECT_NE(o.err.find("cityrun: --data-dir " + dir / "data" + ": " + counted),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("could not be saved, from " + from.str() + " s (the disk is full)"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find(c.alsoSays), std::string::npos) << o.err;
        int logged = 0;
        for (const std::string& line : Lines(o.err)) {
            logged += line.find("ERROR: Could not save") != std::string::npos;
        }
        EXPECT_EQ(logged, 1) << "one line, however many saves fail\n" << o.err;
    }

    // A disk that never fills ends the run as before.
    fs::remove_all(dir / "data");
    Outcome fine = RunFillingAt(1000.0, {"--data-dir", dir / "data", "--seconds", "2", "--report",
                                         dir / "report.json", "--quiet", "--scenario", ""});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir / "report.json"))["failed_saves"],
              nlohmann::json::parse(R"({"count": 0, "from": null, "reason": null})"));
}

// A small disk of its own, mounted for the test (as root only), filled by
// the run itself: the store and the files written beside it all meet the
// same full disk.
class SmallDisk {
  public:
    // `room` bytes left free, or none at all.
    explicit SmallDisk(std::size_t room) {
        if (::geteuid() != 0) return;
        if (::mount("cityrun-test", dir_.path().c_str(), "tmpfs", 0, "size=1m") != 0) return;
        mounted_ = true;
        fs::create_directories(dir_ / "data");
        std::ofstream fill(dir_ / "fill");
        const std::string block(4096, 'x');
        for (std::size_t written = 0; written + room < 1024 * 1024 && fill; written += 4096) {
            fill << block << std::flush;
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return dir_ / name; }

  private:
    TempDir dir_;
    bool mounted_ = false;
};

TEST(FullDisk, ARealFullDiskNamesItselfAndLeavesWholeLines) {
    // Room for the store and a few seconds of events, not for the run.
    SmallDisk disk(96 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here (needs root)";
    TempDir elsewhere;
    std::vector<std::string> argv{"cityrun",     "--data-dir",
                                  disk / "data", "--seconds",
                                  "60",          "--quiet",
                                  "--scenario",  "",
                                  "--events",    disk / "events.jsonl",
                                  "--trace",     disk / "trace.jsonl",
                                  "--report",    elsewhere / "report.json"};
    std::vector<const char*> args;
    for (const std::string& a : argv) args.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = app::Main(static_cast<int>(args.size()), args.data(), out, err);
    EXPECT_EQ(code, app::kExitSavesFailed) << err.str();
    for (const char* option : {"--events", "--trace"}) {
        const std::string file =
            disk / (std::string(option) == "--events" ? "events.jsonl" : "trace.jsonl");
        EXPECT_NE(err.str().find("cityrun: " + std::string(option) + " " + file +
                                 ": a write failed (No space left on device)"),
                  std::string::npos)
            << err.str();
        std::ifstream in(file);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes.back(), '\n') << file << " ends inside a line";
        for (const std::string& line : Lines(bytes)) {
            EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded())
                << file << ": " << line;
        }
    }
    EXPECT_NE(err.str().find("could not be saved, from "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("(the disk is full"), std::string::npos) << err.str();
    nlohmann::json report = nlohmann::json::parse(std::ifstream(elsewhere / "report.json"));
    EXPECT_GT(report["failed_saves"]["count"].get<int>(), 0);
}

// No room even to make the store: the run says the disk is full, plays on
// with its preferences in memory, and ends with the code of lost saves.
TEST(FullDisk, AStoreOnADiskWithNoRoomSaysTheDiskIsFull) {
    SmallDisk disk(0);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here (needs root)";
    std::vector<std::string> argv{"cityrun", "--data-dir", disk / "data", "--seconds",
                                  "20",      "--quiet",    "--scenario",  ""};
    std::vector<const char*> args;
    for (const std::string& a : argv) args.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = app::Main(static_cast<int>(args.size()), args.data(), out, err);
    EXPECT_EQ(code, app::kExitSavesFailed) << err.str();
    EXPECT_NE(err.str().find("preferences.sqlite' cannot be written (the disk is full"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("disk I/O error\""), err.str().rfind("disk I/O error\""))
        << "said at most once";
    EXPECT_NE(out.str().find("saves failed:   "), std::string::npos) << out.str();
}

}  // namespace
