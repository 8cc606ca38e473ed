// The files a run writes (--report, --events, --trace) are checked before it
// starts; a refused run leaves them as they were, and a write that fails
// during the run is an error, never a quiet exit 0.
#include "app/lib/OutputFiles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <nlohmann/json.hpp>

#include "app/CityrunMain.h"
#include "app/CityrunProcess.h"
#include "app/TempDir.h"
#include "content/Assets.h"
#include "support/EnvVar.h"

namespace {

namespace fs = std::filesystem;

// The base for tests of refused and failing outputs. Its folder starts with a scenario and three
// old output files but no data folder, so a data folder found after a refusal means the run went
// too far.
class OutputFilesTest : public ::testing::Test {
  protected:
    OutputFilesTest() {
        // Nobody is no object of the scene, so this line fails if it is ever played and the run
        // ends with 3. A refusal ends with 2, which keeps the two apart.
        std::ofstream(dir / "scenario.txt") << "at 0.5 tap Nobody\n";
        // Outputs of an earlier run, which a refused run must leave alone.
        for (const char* name : {"report.json", "events.jsonl", "trace.jsonl"}) {
            std::ofstream(dir / name) << "earlier run\n";
        }
    }

    // Puts the case's options after a short run of one second on the splash scene. Tests that need
    // another scenario or length build their own list instead.
    std::vector<std::string> Args(const std::vector<std::string>& extra) {
        std::vector<std::string> args{
            "--quiet",    "--data-dir",         dir / "data",    "--seconds", "1",
            "--scenario", dir / "scenario.txt", "--start-scene", "GameSplash"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Compares whole contents, so a file that was emptied, appended to or removed is noticed, and
    // it goes on to the other names after a mismatch.
    void ExpectEarlierOutputsKept() {
        for (const char* name : {"report.json", "events.jsonl", "trace.jsonl"}) {
            EXPECT_EQ(ReadFile(dir / name), "earlier run\n") << name << " was touched";
        }
    }

    TempDir dir;
};

TEST_F(OutputFilesTest, AnOutputThatCannotBeWrittenIsRefusedBeforeFrameZero) {
    std::ofstream(dir / "plain-file") << "x";
    fs::create_directories(dir / "folder");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    const std::string missing = dir / "no-such-folder/report.json";
    // The parent of this path exists but is a plain file, a different refusal from a parent that
    // is missing.
    const std::string underFile = dir / "plain-file/trace.jsonl";
    const std::string folder = dir / "folder";
    std::vector<Case> cases = {
        {"report in a missing folder",
         {"--report", missing},
         "--report " + missing + ": the folder " + (dir / "no-such-folder") + " does not exist"},
        {"report is a folder", {"--report", folder}, "--report " + folder + ": is a folder"},
        {"trace below a file", {"--trace", underFile}, "is not a folder"},
        {"events is a folder", {"--events", folder}, "--events " + folder + ": is a folder"},
    };
    if (::geteuid() != 0) {
        // Root writes anywhere, so only an ordinary user sees this refusal.
        fs::create_directories(dir / "locked");
        // Replaces all permission bits: the folder can still be listed and entered, but nothing
        // can be created in it.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"report in a folder without write permission",
                         {"--report", dir / "locked/report.json"},
                         "cannot create a file in " + (dir / "locked")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> extra = c.args;
        // The other outputs name the earlier run's files.
        for (const char* option : {"--report", "--events", "--trace"}) {
            // The case's own option is already set. The other two are pointed at the earlier run's
            // files, so a program that emptied its outputs one by one while still checking them
            // would be caught by ExpectEarlierOutputsKept.
            if (extra[0] == option) continue;
            std::string name = std::string(option) == "--report"   ? "report.json"
                               : std::string(option) == "--events" ? "events.jsonl"
                                                                   : "trace.jsonl";
            extra.insert(extra.end(), {option, dir / name});
        }
        CityrunOutcome r = CityrunMain(Args(extra));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "no frame ran";
        EXPECT_FALSE(fs::exists(dir / "data"));
        ExpectEarlierOutputsKept();
    }
}

TEST_F(OutputFilesTest, AnOutputOnAnInputOrAnotherOutputIsRefused) {
    const std::string scenario = dir / "scenario.txt";
    const std::string device = dir / "phone.json";
    // The run gets a copy of the device file, so that an output may be aimed at it without putting
    // the shipped asset at stake.
    fs::copy_file(content::AssetPath("device.json"), device);
    const std::string deviceBefore = ReadFile(device);
    fs::create_directories(dir / "data");
    const std::string prefs = dir / "data/preferences.sqlite";
    // Not a real database: the refusal rests on the path, and the five bytes must still be there
    // afterwards.
    std::ofstream(prefs) << "saved";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    // The same file may be reached by two spellings: report.json and ./report.json must be
    // recognised as one, while the message repeats the path as it was typed.
    const Case cases[] = {
        {"report on the scenario",
         {"--report", scenario},
         "--report " + scenario + ": is the --scenario file of this run"},
        {"events on the device",
         {"--device", device, "--events", device},
         "--events " + device + ": is the --device file of this run"},
        {"trace on the preference store", {"--trace", prefs}, "is the preference store"},
        {"events on an asset", {"--events", content::AssetPath("city.json")}, "is an asset"},
        {"report and trace on one file",
         {"--report", dir / "report.json", "--trace", dir / "./report.json"},
         "--trace " + (dir / "./report.json") + ": --report already writes to this file"},
        {"two outputs on standard output",
         {"--events", "-", "--trace", "-"},
         "--trace -: --events already writes to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityrunOutcome r = CityrunMain(Args(c.args));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Checked once after all the cases, as no refused run may have changed any of these files.
    EXPECT_EQ(ReadFile(scenario), "at 0.5 tap Nobody\n");
    EXPECT_EQ(ReadFile(device), deviceBefore);
    EXPECT_EQ(ReadFile(prefs), "saved");
    ExpectEarlierOutputsKept();
}

// The store's companion files exist only while a connection has it open
// (the write-ahead log and its index) or during a commit (the rollback
// journal); an output on one, or on a link to one, is refused whether it
// exists at the moment or not, and so are the lock and the baked nav meshes.
TEST_F(OutputFilesTest, AnOutputOnAFileOfTheDataFolderOrANavMeshIsRefusedAndTheStoreKept) {
    const std::string data = dir / "data";
    fs::create_directories(data);
    const std::string store = data + "/preferences.sqlite";
    // This connection stays open through all the refused runs and is closed before the final
    // check; the same pointer then serves a second connection.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // In write-ahead mode the insert goes to the -wal file first and the -shm index is created
    // beside it, which gives the cases below real companion files to aim at.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                           "NULL, value);"
                           "INSERT INTO prefs VALUES ('Coins', 'int', 75);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Held open, as a killed run leaves them: the log holds the saved value.
    ASSERT_TRUE(fs::exists(store + "-wal"));
    ASSERT_TRUE(fs::exists(store + "-shm"));
    // The rollback journal must be absent, so that its cases cover a path refused for what it
    // would be and not for what is there.
    ASSERT_FALSE(fs::exists(store + "-journal"));
    // Created empty; its size is compared with 0 at the end.
    std::ofstream(data + "/cityrun.lock");

    const std::string cache = dir / "cache";
    fs::create_directories(cache);
    std::ofstream(cache + "/city.navmesh") << "baked";
    // Held in an optional so that it can be ended by reset() right after the runs, before the end
    // of the test.
    std::optional<EnvVar> cacheAt(std::in_place, "CITYRUN_CACHE_DIR", cache.c_str());
    const std::string shipped = content::BesideAssetsPath("city.navmesh");
    const std::string shippedBefore = ReadFile(shipped);
    // A dangling link: its target does not exist, and opening the link for writing would create
    // the journal beside the store.
    fs::create_symlink(store + "-journal", dir / "link-to-journal");
    fs::create_symlink(store + "-wal", dir / "link-to-wal");

    struct Case {
        const char* option;
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {"--report", store + "-wal", "is the preference store's write-ahead log of this run"},
        {"--events", store + "-wal", "is the preference store's write-ahead log"},
        {"--trace", store + "-shm", "is the preference store's shared-memory index"},
        {"--events", store + "-journal", "is the preference store's rollback journal"},
        {"--report", data + "/./preferences.sqlite-journal", "rollback journal of this run"},
        {"--events", dir / "link-to-journal", "rollback journal"},
        {"--trace", dir / "link-to-wal", "write-ahead log"},
        {"--events", data + "/cityrun.lock", "is the data folder's lock file"},
        {"--report", shipped, "is the shipped nav mesh"},
        {"--trace", cache + "/city.navmesh", "is the cached nav mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.path);
        CityrunOutcome r = CityrunMain(Args({c.option, c.path}));
        EXPECT_EQ(r.exitCode, 2);
        // The message must carry the path as given, links and "/./" included, not the file it
        // resolves to.
        EXPECT_NE(r.err.find(std::string(c.option) + " " + c.path + ": is the "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    cacheAt.reset();

    EXPECT_FALSE(fs::exists(store + "-journal")) << "nothing was created through the link";
    EXPECT_EQ(ReadFile(cache + "/city.navmesh"), "baked");
    EXPECT_EQ(ReadFile(shipped), shippedBefore);
    EXPECT_EQ(fs::file_size(data + "/cityrun.lock"), 0u);
    // Closing the last connection moves the log's contents into the main file, so a log damaged by
    // one of the runs would show as a lost or wrong value below.
    sqlite3_close(db);
    // The saved value reached the main file through the log, untouched.
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Coins'", -1, &read, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(read, 0), 75);
    // The statement must be finalized first, or sqlite3_close would refuse with SQLITE_BUSY and
    // leave the connection open.
    sqlite3_finalize(read);
    sqlite3_close(db);
}

// Outputs may be emptied only after the setup hooks have passed, not merely after the paths were
// checked.
TEST_F(OutputFilesTest, ARunRefusedAfterTheEngineStartsLeavesTheOutputsAlone) {
    // A remote configuration that is not JSON is found by a setup hook, once
    // the engine exists: later than the outputs were once emptied.
    std::ofstream(dir / "rc.json") << "not json";
    CityrunOutcome r =
        CityrunMain(Args({"--remote-config", dir / "rc.json", "--report", dir / "report.json",
                          "--events", dir / "events.jsonl", "--trace", dir / "trace.jsonl"}));
    // The same code as a refusal before the engine starts.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--remote-config"), std::string::npos) << r.err;
    ExpectEarlierOutputsKept();
}

// /dev/full opens like any writable file and fails on writing with "No space left on device", so
// it passes the checks before the run and fails during it.
TEST_F(OutputFilesTest, AWriteThatFailsDuringTheRunEndsWithItsOwnCode) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // The SDK's splash sends analytics events in its first second.
    CityrunOutcome r =
        CityrunMain({"--quiet", "--data-dir", dir / "data", "--scenario", "", "--seconds", "1",
                     "--events", "/dev/full", "--report", dir / "report.json"});
    EXPECT_EQ(r.exitCode, app::kOutputFailedExit);
    EXPECT_NE(r.err.find("cityrun: --events /dev/full: a write failed (No space left on device)"),
              std::string::npos)
        << r.err;
    // The run itself went to its end and says so.
    nlohmann::json report = nlohmann::json::parse(ReadFile(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(report.is_object());
    // One second at 60 frames a second: the failed event write did not stop the run early.
    EXPECT_EQ(report["frames"], 60);

    // Here the report itself is the output that fails, which gives 1 and not kOutputFailedExit.
    CityrunOutcome full = CityrunMain({"--quiet", "--data-dir", dir / "data", "--scenario", "",
                                       "--seconds", "0.1", "--report", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1) << "a report that cannot be written keeps its code";
    EXPECT_NE(full.err.find("--report /dev/full: a write failed"), std::string::npos) << full.err;
}

// The file stops on a whole line when the room runs out in the middle of
// one, whether the writer flushes each line or hands over many at once; the
// room here is a file-size limit, which cuts a write short as a full disk
// does.
TEST(OutputFile, ALineThatDoesNotFitWholeIsNotBegun) {
    TempDir dir;
    const std::string line = "{\"name\":\"event\",\"params\":[1,2,3,4]}\n";  // 36 bytes
    ASSERT_EQ(line.size(), 36u);
    const std::string path = dir / "events.jsonl";
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the file-size limit raises SIGXFSZ, which would end the test program. Ignored, it
    // lets the write fail with "File too large" instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    for (bool flushEachLine : {true, false}) {
        SCOPED_TRACE(flushEachLine ? "a flush each line" : "one write of every line");
        std::ostringstream standardOut;
        app::OutputFile file("--events", path, standardOut);
        std::string problem;
        ASSERT_TRUE(file.Open(&problem)) << problem;
        struct rlimit room = before;
        // Two lines take 72 of the 100 bytes; the 28 left cannot hold a third line of 36. Only the
        // soft limit is lowered, so it can be raised again.
        room.rlim_cur = 100;  // two lines and most of a third
        // Set after Open and lifted straight after Close, because the limit holds for the whole
        // test process and would also cut short other files it writes.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
        for (int i = 0; i < 10; ++i) {
            file.stream() << line;
            if (flushEachLine) file.stream().flush();
        }
        // Lines still buffered are written out here, so without a flush for each line this is
        // where the failure can first appear.
        const bool closed = file.Close();
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_FALSE(closed);
        EXPECT_EQ(file.problem(), "--events " + path + ": a write failed (File too large)");
        EXPECT_EQ(ReadFile(path), line + line) << "two whole lines, not a third cut short";
    }
    // The signal's handling is shared by the whole process, so later tests need the previous one
    // back.
    std::signal(SIGXFSZ, previous);
}

// The first failure must not hide the second. Both options name one path here, yet the run is not
// refused for it as it would be for two outputs on one regular file.
TEST_F(OutputFilesTest, EveryOutputThatFailsIsNamed) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    CityrunOutcome r =
        CityrunMain({"--quiet", "--data-dir", dir / "data", "--scenario", "", "--seconds", "2",
                     "--events", "/dev/full", "--trace", "/dev/full"});
    EXPECT_EQ(r.exitCode, app::kOutputFailedExit);
    for (const char* option : {"--events", "--trace"}) {
        EXPECT_NE(r.err.find("cityrun: " + std::string(option) +
                             " /dev/full: a write failed (No space left on device)"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(OutputFilesTest, ADashWritesToStandardOutput) {
    CityrunOutcome r = CityrunMain({"--quiet", "--data-dir", dir / "data", "--scenario", "",
                                    "--seconds", "1", "--events", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One event a line, then the summary.
    std::istringstream lines(r.out);
    std::string line;
    int events = 0;
    // Stops at the first line that is not an event and leaves it in the variable, so the check
    // after the loop sees the line that directly follows the events.
    while (std::getline(lines, line) && line.rfind("{\"time\":", 0) == 0) {
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
        ++events;
    }
    EXPECT_GT(events, 0) << r.out;
    EXPECT_EQ(line, "---- cityrun summary");

    // The report, after the summary.
    CityrunOutcome report = CityrunMain({"--quiet", "--data-dir", dir / "data", "--scenario", "",
                                         "--seconds", "0.5", "--report", "-"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    // The report starts with a brace alone on its line; one is added to skip the newline before
    // it. Parsing runs to the end of the output, so any other text after the report would make it
    // fail.
    std::size_t start = report.out.find("\n{\n");
    ASSERT_NE(start, std::string::npos) << report.out;
    nlohmann::json parsed = nlohmann::json::parse(report.out.substr(start + 1), nullptr, false);
    ASSERT_TRUE(parsed.is_object());
    // Half a second at 60 frames a second.
    EXPECT_EQ(parsed["frames"], 30);
}

// A new file takes the lowest free descriptor. With stdout closed, the store or the lock could
// therefore become descriptor 1 and receive the text meant for the terminal.
TEST_F(OutputFilesTest, AClosedStandardStreamTakesNoFileOfTheProgram) {
    std::ofstream(dir / "tap.txt") << "at 0.1 tap Nobody\n";
    struct Case {
        const char* what;
        std::vector<int> closed;
        std::vector<std::string> args;
        int exitCode;
    };
    // The cases with tap.txt end with 3 because its line names no object of the scene; the one
    // with an empty scenario has nothing to fail and ends with 0.
    const Case cases[] = {
        {"events to a closed stdout", {STDOUT_FILENO}, {"--events", "-", "--scenario", ""}, 0},
        {"error lines to a closed stderr",
         {STDERR_FILENO},
         {"--quiet", "--scenario", dir / "tap.txt"},
         3},
        {"every stream closed",
         {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
         {"--events", "-", "--trace", dir / "trace.jsonl", "--scenario", dir / "tap.txt"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder, so that the files searched below were written by this case alone.
        fs::remove_all(dir / "data");
        std::vector<std::string> args{"--data-dir", dir / "data",    "--seconds",
                                      "1",          "--start-scene", "GameSplash"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Runs as a separate process, since the streams have to be closed for the program and not
        // for the tests.
        EXPECT_EQ(RunCityrunProcess(args, dir / "out.txt", dir / "err.txt", c.closed), c.exitCode);
        // The run did write: into its store, and through the streams that
        // stayed open.
        ASSERT_TRUE(fs::exists(dir / "data/preferences.sqlite"));
        EXPECT_EQ(fs::file_size(dir / "data/cityrun.lock"), 0u);
        // Searches the store, the lock and whatever else the run left in the folder for pieces of
        // text that belong to the event, summary and log output.
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string bytes = ReadFile(entry.path());
            for (const char* text : {"\"service\"", "cityrun summary", "tap Nobody", "[0."}) {
                EXPECT_EQ(bytes.find(text), std::string::npos) << entry.path() << " holds " << text;
            }
        }
    }
}

}  // namespace
