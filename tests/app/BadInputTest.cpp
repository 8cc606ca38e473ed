// Inputs a new user fed cityrun that once crashed or hung it, replayed byte
// for byte through cityrun's main: each is refused with a message naming the
// file (and line) and exit status 2, before the data directory is touched.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "app/lib/ScriptAccounting.h"
#include "content/Assets.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/SqlitePreferenceStore.h"
#include "support/CaseName.h"
#include "support/EnvVar.h"

namespace {

namespace fs = std::filesystem;

// What one in-process call of app::Main left behind: its return value and the text of the two
// streams it was given. Both streams are string streams, so a test can compare the whole output.
struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
};

class BadInput : public ::testing::Test {
  public:
    // Binary mode and a length-carrying string keep every byte as given, including ones that are
    // not text. The temporary stream closes at the end of its statement, so the file is complete
    // before the path is handed to cityrun.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    std::string Folder(const std::string& name) {
        fs::create_directories(dir / name);
        return dir / name;
    }
    // cityrun ARGS, with a data directory of the test's own and no default
    // scenario, so only the input under test differs from a plain run.
    Outcome Cityrun(std::vector<std::string> args) {
        // The fixed options come first and the case's own follow. For example {"--fps", "abc"}
        // becomes cityrun --quiet --data-dir DIR --scenario "" --fps abc.
        std::vector<std::string> all{"cityrun", "--quiet", "--data-dir", dataDir()};
        // Only the separate word --scenario is recognised. A case that used the joined form
        // --scenario=FILE would not be found here and would get the empty scenario as well.
        if (std::find(args.begin(), args.end(), "--scenario") == args.end()) {
            all.insert(all.end(), {"--scenario", ""});
        }
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // stay unchanged until Main returns.
        std::vector<const char*> argv;
        for (const std::string& a : all) argv.push_back(a.c_str());
        std::ostringstream out, err;
        Outcome o;
        o.exitCode = app::Main(static_cast<int>(argv.size()), argv.data(), out, err);
        o.out = out.str();
        o.err = err.str();
        return o;
    }
    // Only builds the path. The folder is not created here, so its presence after a run means that
    // the run, or the test itself, made it.
    std::string dataDir() const { return dir / "data"; }

    // A copy of the shipped assets in ROOT/assets, for a test to spoil.
    fs::path CopyOfTheAssets(const fs::path& root) {
        fs::create_directories(root);
        fs::copy(CITYRUN_SOURCE_ASSETS, root / "assets", fs::copy_options::recursive);
        return root / "assets";
    }
    // A quiet run that enters the city, for app::Run.
    app::RunOptions PlayIntoTheCity() {
        app::RunOptions options = app::DefaultRunOptions();
        options.dataDir = dataDir();
        options.scenario = Write("play.txt", "at 0 tutorial close\nat 10 tap PlayButton\n");
        options.seconds = 30;
        options.quiet = true;
        return options;
    }
    // Its output goes to the test's streams.
    app::RunEnvironment Environment() {
        app::RunEnvironment env;
        env.out = &runOut;
        env.err = &runErr;
        return env;
    }

    TempDir dir;
    std::ostringstream runOut, runErr;
};

// One row of the table below. The input is a function rather than a ready argument list because
// the table is built outside any test, while the folder to write into exists only once a fixture
// does.
struct RefusedCase {
    const char* name;
    // Writes the input and gives the arguments that feed it to cityrun.
    std::function<std::vector<std::string>(BadInput&)> input;
    // Every piece must be in the message; "{dir}" stands for the test's folder.
    std::vector<std::string> says;
};

class Refused : public BadInput, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ExitsWithTwoSayingWhyAndLeavesNoData) {
    const RefusedCase& c = GetParam();
    Outcome o = Cityrun(c.input(*this));
    EXPECT_EQ(o.exitCode, 2) << o.err;
    for (std::string piece : c.says) {
        if (auto at = piece.find("{dir}"); at != std::string::npos)
            piece.replace(at, 5, dir.path());
        EXPECT_NE(o.err.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n"
                                                        << o.err;
    }
    EXPECT_LT(o.err.size(), 400u) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::is_directory(dataDir())) << "a refused run must not create its data directory";
    EXPECT_FALSE(fs::exists(dir / "events.jsonl")) << "nor any file it would write";
}

// Brackets are balanced, as in Nested(2) giving "[[]]", so the text is well-formed JSON and depth
// is the only thing to object to.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        RefusedCase{"scenario line not UTF-8",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--scenario",
                                t.Write("s.txt",
                                        "at 0 network none\n"
                                        "at 0 appsflyer conversion nonorganic \xff x\n")};
                    },
                    {"{dir}/s.txt:2: not UTF-8 text"}},
        RefusedCase{"device number beyond a double",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--device", t.Write("phone.json", R"({"batteryLevel": 1e400})")};
                    },
                    {"{dir}/phone.json", "number overflow parsing '1e400'"}},
        RefusedCase{"device bare number beyond a double",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--device", t.Write("phone.json", "1e400")};
                    },
                    {"{dir}/phone.json", "number overflow parsing '1e400'"}},
        RefusedCase{"remote value nested 50000 deep",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--remote-config",
                                t.Write("rc.json",
                                        R"({"values": {"AdsConfig": )" + Nested(50000) + "}}")};
                    },
                    {"{dir}/rc.json", "nested deeper than 100 levels"}},
        RefusedCase{"missing remote config",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--remote-config", t.dir / "nowhere.json"};
                    },
                    {"{dir}/nowhere.json"}},
        RefusedCase{"device is an endless device",
                    [](BadInput&) -> std::vector<std::string> {
                        return {"--device", "/dev/zero"};
                    },
                    {"device profile '/dev/zero' is larger than 1048576 bytes"}},
        RefusedCase{"scenario is an endless device",
                    [](BadInput&) -> std::vector<std::string> {
                        return {"--scenario", "/dev/zero"};
                    },
                    {"/dev/zero: the scenario file is larger than 16777216 bytes"}},
        RefusedCase{"scenario saved with a byte-order mark",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--scenario", t.Write("s.txt",
                                                      "\xEF\xBB\xBF"
                                                      "at 0 tap A\n")};
                    },
                    {"{dir}/s.txt:1: column 1: a byte-order mark"}},
        RefusedCase{
            "scenario with a zero-width space in a word",
            [](BadInput& t) -> std::vector<std::string> {
                return {"--scenario", t.Write("s.txt", "at 0 tap A\nat 1 ta\xE2\x80\x8Bp B\n")};
            },
            {"{dir}/s.txt:2: column 8: an invisible zero-width character (U+200B)"}},
        RefusedCase{"device with an unknown key",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {
                                                "--device",
                                                t.Write("phone.json", R"({"systemMemoryGB": 6})")};
                                        },
                    {"{dir}/phone.json", "systemMemoryGB is not known"}},
        RefusedCase{"device with negative memory",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {
                                                "--device",
                                                t.Write("phone.json", R"({"systemMemoryMB": -6})")};
                                        },
                    {"{dir}/phone.json", "systemMemoryMB must be 0 or more"}},
        RefusedCase{"scenario is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--scenario", t.Folder("scenarios")};
                                        },
                    {"--scenario {dir}/scenarios: is a folder, not a file"}},
        RefusedCase{"device is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--device", t.Folder("phones")};
                                        },
                    {"--device {dir}/phones: is a folder"}},
        RefusedCase{"remote config is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--remote-config", t.Folder("rc")};
                                        },
                    {"--remote-config {dir}/rc: is a folder"}},
        RefusedCase{"report is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--report", t.Folder("reports")};
                                        },
                    {"--report {dir}/reports: is a folder"}},
        RefusedCase{"events is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--events", t.Folder("events")};
                                        },
                    {"--events {dir}/events: is a folder"}},
        RefusedCase{"data dir is a file",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            t.Write("data",
                                                    "x");  // where the data directory should be
                                            return {"--events", t.dir / "events.jsonl"};
                                        },
                    {"--data-dir {dir}/data: is a file, not a folder"}},
        RefusedCase{"seconds that never end",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          return {"--seconds", "1e12"};
                                      },
                    {"--seconds 1000000000000 at 60 fps is more than 100000000 frames",
                     "at most 1666666 s"}},
        RefusedCase{"seconds whose frames overflow",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          return {"--seconds", "2e17", "--fps", "1000"};
                                      },
                    {"more than 100000000 frames"}},
        RefusedCase{"negative seconds",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          return {"--seconds", "-5"};
                                      },
                    {"--seconds: \"-5\" is not a number of seconds of 0 or more"}},
        RefusedCase{"fps as text",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          return {"--fps", "abc"};
                                      },
                    {"--fps: \"abc\" is not a whole number from 1 to 1000"}}),
    [](const auto& info) { return CaseName(info.param.name); });

// The Unix idioms for "no input" and "a generated input" run like a file:
// /dev/null is an empty scenario, a pipe is read to its end.
TEST_F(BadInput, ANonRegularScenarioOrProfileIsReadToItsEnd) {
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string profile = ReadFile(std::string(CITYRUN_SOURCE_ASSETS) + "/device.json");
    struct Case {
        const char* what;
        std::string scenario;  // written into a pipe when not a path
        bool piped;
        std::string profile;  // piped to --device when not empty
        int exitCode;
        std::string says;  // in stderr
    };
    const Case cases[] = {
        {"/dev/null, no lines", "/dev/null", false, "", 0, ""},
        {"a FIFO nobody writes to, no lines", fifo, false, "", 0, ""},
        // The line fails when its time comes: proof that it was read.
        {"a generated scenario", "at 0.1 tap Nobody\n", true, "", app::kExitScenarioWentWrong,
         ":1: at 0.1 tap Nobody"},
        {"a generated device profile", "/dev/null", false, profile, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"--seconds", "0.5"};
        std::vector<int> pipes;
        auto pipeOf = [&pipes](const std::string& text) {
            int fds[2];
            EXPECT_EQ(::pipe(fds), 0);
            // Small enough for the pipe's buffer: written whole before the run.
            EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(fds[1]);
            pipes.push_back(fds[0]);
            return "/dev/fd/" + std::to_string(fds[0]);
        };
        args.insert(args.end(), {"--scenario", c.piped ? pipeOf(c.scenario) : c.scenario});
        if (!c.profile.empty()) args.insert(args.end(), {"--device", pipeOf(c.profile)});
        Outcome o = Cityrun(args);
        for (int fd : pipes) ::close(fd);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_NE(o.out.find("frames:         30"), std::string::npos) << o.out;
    }
}

// One run at a time holds a data folder: a second one waits, then is refused
// with its own exit code and leaves the saved data as it was.
TEST_F(BadInput, ASecondRunOnAHeldDataFolderIsRefusedWithFiveAndTouchesNothing) {
    fs::create_directories(dataDir());
    engine::FolderLock held(dataDir(), 0);
    ASSERT_TRUE(held.Held());
    Outcome o = Cityrun({"--seconds", "0"});
    EXPECT_EQ(o.exitCode, app::kExitDataDirBusy) << o.err;
    EXPECT_NE(o.err.find("--data-dir " + dataDir() + ": another run is using this folder"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(dataDir() + "/preferences.sqlite"));
}

// The wait is a wait: a folder let go within it is the second run's, which
// then plays as any run does.
TEST_F(BadInput, ADataFolderLetGoWithinTheWaitIsTaken) {
    fs::create_directories(dataDir());
    auto held = std::make_unique<engine::FolderLock>(dataDir(), 0);
    ASSERT_TRUE(held->Held());
    std::thread letGo([&held] {
        std::this_thread::sleep_for(std::chrono::duration<double>(app::kDataDirWaitSeconds / 4));
        held.reset();
    });
    Outcome o = Cityrun({"--seconds", "0"});
    letGo.join();
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::exists(dataDir() + "/preferences.sqlite"));
}

// A preference file another program keeps locked past SQLite's busy wait is
// refused as a held folder is: exit code 5, its saved values as they were.
TEST_F(BadInput, APreferenceFileLockedByAnotherProgramIsRefusedWithFive) {
    fs::create_directories(dataDir());
    const std::string prefs = dataDir() + "/preferences.sqlite";
    {
        engine::SqlitePreferenceStore store(prefs);
        store.Set("Coins", 900);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Outcome o = Cityrun({"--seconds", "0"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(o.exitCode, app::kExitDataDirBusy) << o.err;
    EXPECT_NE(
        o.err.find("--data-dir " + dataDir() + ": the preferences file is held by another program"),
        std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(prefs + ".corrupt"));
    EXPECT_EQ(engine::SqlitePreferenceStore(prefs).Get("Coins"),
              std::optional<engine::PrefValue>(900));
}

// An input missing from a moved assets folder names the folder, not an option
// the user never gave.
TEST_F(BadInput, AMovedAssetsFolderIsNamedNotAnOptionNeverGiven) {
    const std::string moved = Folder("moved");
    const EnvVar assetsAt("CITYRUN_ASSETS", moved.c_str());
    Outcome o = Cityrun({});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("the assets folder " + moved + " (CITYRUN_ASSETS): device.json: "),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("does not exist"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("--device"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::is_directory(dataDir()));
}

// A corrupt store is absorbed, not refused: the run goes on, the unreadable
// value is logged, and the report (with everything else) is written.
TEST_F(BadInput, APreferenceThatIsNotUtf8IsLoggedAndTheReportIsStillWritten) {
    // The folder and store are made beforehand so that the run opens an existing file.
    fs::create_directories(dataDir());
    const std::string prefs = dataDir() + "/preferences.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &db), SQLITE_OK);
    // SQLite does not check text when it casts a blob, so the bad byte is stored as TEXT. The
    // sound Coins row shows that one unreadable value does not cost the others.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                           "NULL, value);"
                           "INSERT INTO prefs VALUES ('Coins', 'int', 75);"
                           "INSERT INTO prefs VALUES ('FirstSessionDate', 'string', "
                           "CAST(x'32303236ff' AS TEXT));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the run, so this connection cannot hold the file while cityrun uses it.
    sqlite3_close(db);

    const std::string report = dir / "r.json";
    // Built by hand instead of through Cityrun(), which passes --quiet and would hide the log line
    // looked for below.
    std::vector<std::string> args{"cityrun", "--data-dir",    dataDir(),   "--scenario",
                                  "",        "--seconds",     "0.5",       "--report",
                                  report,    "--start-scene", "GameSplash"};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("the value of 'FirstSessionDate' is not UTF-8 text"),
              std::string::npos)
        << out.str();

    std::ifstream file(report);
    // With exceptions off, a missing or broken file gives a discarded value, which fails the
    // is_object() check instead of throwing.
    nlohmann::json written = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(written.is_object()) << "the report is written and reads as JSON";
    EXPECT_EQ(written["preferences"]["Coins"], 75);
    // 0.5 s at the default 60 fps is 30 frames, so the run went its full length.
    EXPECT_EQ(written["frames"], 30);
}

// The assets are inputs of every run: a bad one is refused before the first
// frame, with the message the game would have logged on meeting it, the exit
// code of a bad input, and no data folder made; the same copy untouched
// runs.
TEST_F(BadInput, ABadAssetIsRefusedBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& assets)> spoil;
        const char* says;  // "{assets}" is the copy's folder
    };
    auto write = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::trunc) << text;
    };
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, nullptr},
        {"a pool too large",
         [](const fs::path& a) {
             std::ifstream in(a / "city.json");
             nlohmann::json city = nlohmann::json::parse(in);
             city["values"]["pools"][0]["size"] = 100000000;
             std::ofstream(a / "city.json", std::ios::trunc) << city.dump();
         },
         "city: {assets}/city.json: values.pools[0].size (100000000) must be between 0 and 1024"},
        {"no city", [](const fs::path& a) { fs::remove(a / "city.json"); },
         "city: {assets}/city.json does not exist"},
        {"missions not a list",
         [&](const fs::path& a) { write(a / "missions.json", R"({"missions": 3})"); },
         "Missions: {assets}/missions.json: missions must be a list"},
        {"settings without a section",
         [&](const fs::path& a) { write(a / "settings.json", R"({"admob": {"banner": "b"}})"); },
         "settings: appsflyer is missing"},
        {"settings not JSON", [&](const fs::path& a) { write(a / "settings.json", "{"); },
         "settings: the app's settings resource is not a JSON object"},
        {"an ads configuration of the wrong shape",
         [&](const fs::path& a) {
             write(a / "AdsConfig.json", R"({"Menu": {"Inter": {"Network": "x"}}})");
         },
         "AdsConfig: {assets}/AdsConfig.json: Menu.Inter.Network must be a whole number"},
        {"a folder for the baked nav mesh",
         [](const fs::path& a) { fs::create_directories(a.parent_path() / "city.navmesh"); },
         "NavMesh: baked file {assets}/../city.navmesh is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir / ("assets-" + std::to_string(&c - cases));
        const fs::path assets = root / "assets";
        fs::create_directories(root);
        fs::copy(CITYRUN_SOURCE_ASSETS, assets, fs::copy_options::recursive);
        c.spoil(assets);
        const EnvVar assetsAt("CITYRUN_ASSETS", assets.c_str());
        fs::remove_all(dataDir());
        Outcome o = Cityrun({"--seconds", "1"});
        if (!c.says) {
            EXPECT_EQ(o.exitCode, 0) << o.err;
            EXPECT_NE(o.out.find("---- cityrun summary"), std::string::npos);
            continue;
        }
        std::string says = c.says;
        if (auto at = says.find("{assets}/.."); at != std::string::npos) {
            says.replace(at, 11, root.string());
        } else if (auto at2 = says.find("{assets}"); at2 != std::string::npos) {
            says.replace(at2, 8, assets.string());
        }
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.err, "cityrun: " + says + "\n");
        EXPECT_EQ(o.out, "");  // no frame, no summary
        EXPECT_FALSE(fs::exists(dataDir()));
    }
}

// The assets a run plays (the city, the missions, the SDK's settings and ads
// configuration) are those it checked before its first frame: files spoiled
// once the check has passed (a build writing the assets, an editor saving
// half a file) reach the next run, which refuses them, not the one already
// under way, which would otherwise pass its check and then play a city
// without streets or missions, an SDK without its keys or its ads.
// The baked nav mesh is read once too: one damaged after the check does not
// make the run under way bake the mesh again (and keep it in the cache).
TEST_F(BadInput, ABakedNavMeshSpoiledAfterTheCheckIsNotMetByTheRun) {
    const fs::path root = dir / "spoiled";
    const fs::path assets = CopyOfTheAssets(root);
    const fs::path cache = root / "cache";
    fs::create_directories(cache);
    const fs::path baked = root / "city.navmesh";
    fs::copy_file(content::BesideAssetsPath("city.navmesh"), baked);
    const EnvVar assetsAt("CITYRUN_ASSETS", assets.c_str());
    const EnvVar cacheAt("CITYRUN_CACHE_DIR", cache.c_str());

    const app::RunOptions options = PlayIntoTheCity();
    app::RunEnvironment env = Environment();
    env.setupHooks.push_back([&baked](engine::Engine&, const app::RunOptions&) {
        std::ofstream(baked, std::ios::trunc) << "damaged";
        return std::string();
    });
    const app::RunResult run = app::Run(options, env);
    EXPECT_EQ(run.exitCode, 0) << run.problem;
    EXPECT_EQ(run.report["error_lines"], nlohmann::json::array()) << run.report["error_lines"];
    EXPECT_FALSE(run.report["game"]["player"].is_null()) << "the run entered the city";
    EXPECT_FALSE(fs::exists(cache / "city.navmesh")) << "the run baked the mesh again";
}

TEST_F(BadInput, AnAssetSpoiledAfterTheCheckReachesOnlyTheNextRun) {
    const fs::path assets = CopyOfTheAssets(dir / "spoiled");
    const EnvVar assetsAt("CITYRUN_ASSETS", assets.c_str());

    const app::RunOptions options = PlayIntoTheCity();
    app::RunEnvironment env = Environment();
    env.setupHooks.push_back([&assets](engine::Engine&, const app::RunOptions&) {
        std::ofstream(assets / "city.json", std::ios::trunc) << "{";
        std::ofstream(assets / "missions.json", std::ios::trunc) << R"({"missions": 3})";
        std::ofstream(assets / "settings.json", std::ios::trunc) << "{";
        fs::remove(assets / "AdsConfig.json");
        return std::string();
    });
    const app::RunResult first = app::Run(options, env);
    EXPECT_EQ(first.exitCode, 0) << first.problem;
    EXPECT_EQ(first.report["error_lines"], nlohmann::json::array()) << first.report["error_lines"];
    EXPECT_FALSE(first.report["game"]["player"].is_null());
    EXPECT_FALSE(first.report["game"]["missions"].is_null());
    EXPECT_GT(first.report["ads"]["totals"]["requests"], 0);

    // Each next run is refused by the first spoiled file, in the order of
    // the check; mended, the file lets the next one be told.
    env.setupHooks.clear();
    const struct {
        const char* file;
        std::string says;
    } next[] = {
        {"city.json", "city: " + (assets / "city.json").string() + ": "},
        {"missions.json", "Missions: " + (assets / "missions.json").string() + ": "},
        {"settings.json", "settings: the app's settings resource is not a JSON object"},
        {"AdsConfig.json",
         "AdsConfig: the app's AdsConfig text resource is missing from " + assets.string()},
    };
    for (const auto& n : next) {
        SCOPED_TRACE(n.file);
        fs::remove_all(dataDir());
        const app::RunResult refused = app::Run(options, env);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.problem.rfind(n.says, 0), 0) << refused.problem;
        fs::copy_file(fs::path(CITYRUN_SOURCE_ASSETS) / n.file, assets / n.file,
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace
