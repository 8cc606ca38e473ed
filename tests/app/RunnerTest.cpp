/*
 * Plays whole sessions of the app and checks what comes out of them: exit code, captured output,
 * RunResult and report file. Most tests change the fixture's options or add a setup hook to its
 * environment, call Run once or several times, then read the result next to the two string
 * streams. Exit code 2 stands for input refused before a frame is played, while a scenario line
 * that fails during play gives kExitScenarioWentWrong. The last test plays two sessions in this
 * process and compares the second with the same scenario in a separate process, to show that a run
 * leaves no state behind.
 */
#include "app/lib/Runner.h"

#include "app/lib/ReportSections.h"
#include "app/lib/ScriptAccounting.h"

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
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

// Holds a valid, quiet, one-second run that each test bends in the one respect it is about. The
// members are shared by all Run calls of a test, so hooks stay registered and printed text piles
// up from one call to the next unless the test clears it.
class RunnerTest : public ::testing::Test {
  protected:
    RunnerTest() {
        options = app::DefaultRunOptions();
        // Named but not created here, so a test can tell from its absence that a run was refused
        // before it saved anything.
        options.dataDir = dir / "data";
        options.scenario = Write("empty.txt", "# nothing happens\n");
        // At the default frame rate this makes 60 frames, the count the report test expects.
        options.seconds = 1;
        options.quiet = true;
        // The game's own splash, whatever else may ask to be first: these
        // tests are about the run, not about the scenes.
        options.startScene = "GameSplash";
        env.out = &out;
        env.err = &err;
    }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is handed to a run. An existing file of the same name is replaced.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    app::RunResult Run() { return app::Run(options, env); }

    // Declared first so that it exists before the constructor body builds paths from it, and
    // outlives the other members.
    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RunnerTest, ABadScenarioStopsTheRunBeforeItStarts) {
    options.scenario = Write("bad.txt", "at 1 tap A\nat soon tap B\n");
    auto result = Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(err.str().find(options.scenario + ":2: time must be a number"), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(options.dataDir)) << "nothing is saved by a run that never started";
    EXPECT_EQ(out.str(), "");
}

// Each row spoils one option of an otherwise good run and gives a piece of the message that must
// name the culprit, either the option or the path.
TEST_F(RunnerTest, BadInputsOfTheRunExitWithTwo) {
    struct Case {
        const char* what;
        std::function<void(app::RunOptions&)> change;
        const char* says;
    };
    // Well-formed JSON with a string where a number belongs, so the refusal comes from reading the
    // field and has to name it, not from a syntax error.
    std::string badDevice = Write("phone.json", "{\"systemMemoryMB\": \"lots\"}");
    std::string notAFolder = Write("file", "x");
    const Case cases[] = {
        {"missing scenario", [](auto& o) { o.scenario = "/nonexistent/s.txt"; },
         "/nonexistent/s.txt: the scenario file does not exist"},
        {"bad device", [&](auto& o) { o.device = badDevice; }, "systemMemoryMB"},
        {"missing device", [](auto& o) { o.device = "/nonexistent/phone.json"; },
         "/nonexistent/phone.json"},
        {"unknown start scene", [](auto& o) { o.startScene = "Moon"; },
         "--start-scene: no scene named \"Moon\""},
        {"data dir is a file", [&](auto& o) { o.dataDir = notAFolder; }, "--data-dir"},
        {"no frames per second", [](auto& o) { o.fps = 0; }, "--fps"},
        {"negative seconds", [](auto& o) { o.seconds = -1; }, "--seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::RunOptions saved = options;
        // Emptied for each case, otherwise a message left by an earlier row could satisfy the
        // search of a later one.
        err.str("");
        c.change(options);
        auto result = Run();
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        // The caller gets the same explanation in the result as the user gets on the error stream.
        EXPECT_NE(result.problem.find(c.says), std::string::npos) << result.problem;
        // Undoes the change so that the rows stay independent. The checks above are EXPECTs, which
        // do not leave the loop, so a failing row still gets here.
        options = saved;
    }
}

// A hook answers with a string: an empty one lets the run go on, as in the hooks further down, and
// any text is taken as the problem that stops it with exit code 2.
TEST_F(RunnerTest, ASetupHookThatFindsAProblemStopsTheRun) {
    bool sawEngine = false;
    env.setupHooks.push_back([&](engine::Engine& e, const app::RunOptions& o) {
        // Evaluated inside the run, which shows that the scenes are already registered when hooks
        // are called and that the hook is given the options of this run. The seed may therefore be
        // set after the hook was added.
        sawEngine = e.Scenes().HasScene("GameSplash") && o.seed == 42;
        return std::string("rc.json: not a remote-configuration profile");
    });
    options.seed = 42;
    auto result = Run();
    EXPECT_TRUE(sawEngine);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(err.str().find("rc.json: not a remote-configuration profile"), std::string::npos);
}

// A tap on a missing object does not stop the run. It is logged twice, first as the line being
// carried out and then as an error with the reason, and the run ends with its own exit code and an
// error count of 1.
TEST_F(RunnerTest, LogLinesArePrintedWithTheirSimulatedTimeAndErrorsMarked) {
    options.quiet = false;
    options.scenario = Write("tap.txt", "at 0.5 tap Nobody\n");
    auto result = Run();
    ASSERT_EQ(result.exitCode, app::kExitScenarioWentWrong) << err.str();
    const std::string printed = out.str();
    EXPECT_NE(printed.find("[0.500] Scenario " + options.scenario + ":1: at 0.5 tap Nobody\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("[0.500] ERROR: Scenario " + options.scenario +
                           ":1: at 0.5 tap Nobody: no active object named \"Nobody\"\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(result.summary.errors, 1);
    EXPECT_NE(printed.find("errors logged:  1"), std::string::npos);
}

TEST_F(RunnerTest, QuietPrintsOnlyTheSummary) {
    options.scenario = Write("tap.txt", "at 0.5 tap Nobody\n");
    auto result = Run();
    ASSERT_EQ(result.exitCode, app::kExitScenarioWentWrong);
    // Every line logged in the first second would carry a stamp that begins this way, so its
    // absence shows that the ordinary log was held back.
    EXPECT_EQ(out.str().find("[0."), std::string::npos) << out.str();
    // Searching backwards from position 0 can match only at the very start, so this says that
    // nothing was printed ahead of the summary.
    EXPECT_EQ(out.str().rfind("---- cityrun summary\n", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("active scene:   GameSplash"), std::string::npos) << out.str();
    // ... and each error line, as it happens, on stderr.
    EXPECT_NE(err.str().find("[0.500] ERROR: Scenario " + options.scenario +
                             ":1: at 0.5 tap Nobody: no active object named \"Nobody\"\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("ERROR: "), std::string::npos) << out.str();
}

// Time is turned into a whole number of frames: 2.5 s at 30 makes 75, zero seconds makes none, and
// 0.01 s at 60, which is 0.6 of a frame, still plays one.
TEST_F(RunnerTest, TheRunLastsTheAskedTimeInWholeFrames) {
    struct Case {
        double seconds;
        int fps;
        long long frames;
    };
    for (const Case c : {Case{1, 60, 60}, Case{2.5, 30, 75}, Case{0, 60, 0}, Case{0.01, 60, 1}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.fps));
        options.seconds = c.seconds;
        options.fps = c.fps;
        auto result = Run();
        EXPECT_EQ(result.summary.frames, c.frames);
        // Reported to the millisecond.
        EXPECT_NEAR(result.summary.simSeconds, static_cast<double>(c.frames) / c.fps, 0.0005);
    }
}

TEST_F(RunnerTest, AQuitEndsTheRunEarlyAndIsReported) {
    env.setupHooks.push_back([](engine::Engine& e, const app::RunOptions&) {
        // The callback runs long after the hook has returned. Capturing e by reference still
        // works, because the capture refers to the engine itself and not to the hook's parameter.
        e.Scheduler().PostAfter(0.5, [&e] { e.app().Quit(); });
        return std::string();
    });
    options.seconds = 10;
    auto result = Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.summary.quit);
    // Half a second at 60 frames per second, out of the 600 frames that ten seconds would have
    // taken. Ending early this way still counts as success.
    EXPECT_EQ(result.summary.frames, 30);
    EXPECT_EQ(result.report["quit"], true);
    EXPECT_NE(out.str().find("app quit:       yes"), std::string::npos);
}

TEST_F(RunnerTest, TheReportHoldsTheRunAndEveryPreferenceWithItsType) {
    env.setupHooks.push_back([](engine::Engine& e, const app::RunOptions&) {
        engine::Prefs::SetInt("Coins", 1250);
        engine::Prefs::SetFloat("RewardProgress", 0.1f);
        engine::Prefs::SetString("FirstSessionDate", "2026-01-02T03:04:05.0000000+00:00");
        // Slows the game's own time to half. The checks below still expect 60 frames and 1.0
        // simulated second, so the length of a run does not depend on the time scale.
        e.Time().SetTimeScale(0.5f);
        return std::string();
    });
    options.report = dir / "report.json";
    options.seed = 77;
    auto result = Run();
    ASSERT_EQ(result.exitCode, 0) << err.str();

    std::ifstream file(options.report);
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into a plain test failure.
    nlohmann::json report = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report, result.report);
    EXPECT_EQ(report["scene"], "GameSplash");
    EXPECT_EQ(report["loaded_scenes"], nlohmann::json::array({"GameSplash"}));
    EXPECT_EQ(report["frames"], 60);
    EXPECT_EQ(report["sim_seconds"], 1.0);
    EXPECT_TRUE(report["wall_seconds"].is_number());
    // Real time differs from run to run, so its type and sign are all that can be checked.
    EXPECT_GE(report["wall_seconds"].get<double>(), 0.0);
    EXPECT_EQ(report["quit"], false);
    EXPECT_EQ(report["time_scale"], 0.5);
    EXPECT_EQ(report["seed"], 77);
    EXPECT_EQ(report["start_scene"], "GameSplash");
    const nlohmann::json& prefs = report["preferences"];
    EXPECT_TRUE(prefs["Coins"].is_number_integer());
    EXPECT_EQ(prefs["Coins"], 1250);
    EXPECT_TRUE(prefs["RewardProgress"].is_number_float());
    // Compares the printed form on purpose. The float 0.1f widened to double would print as
    // 0.10000000149011612, so the report has to write the shortest text that stands for the float.
    EXPECT_EQ(prefs["RewardProgress"].dump(), "0.1");
    EXPECT_EQ(prefs["FirstSessionDate"], "2026-01-02T03:04:05.0000000+00:00");
}

// The folder is looked at up front, so a long run is not played for a report that could not be
// written. Zero frames in the summary prove it.
TEST_F(RunnerTest, AReportInAMissingFolderIsRefusedBeforeTheRun) {
    options.report = dir / "no-such-folder/report.json";
    auto result = Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.summary.frames, 0);
    EXPECT_NE(err.str().find("--report " + options.report + ": the folder"), std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, TheRunLeavesThePreferenceStoreAndLogAsItFoundThem) {
    // The address is kept, not a copy of the contents: after the run the very same store object
    // must be in force again.
    engine::PreferenceStore* before = &engine::Prefs::Store();
    engine::Prefs::SetInt("OutsideTheRun", 1);
    env.setupHooks.push_back([](engine::Engine&, const app::RunOptions&) {
        engine::Prefs::SetInt("InsideTheRun", 2);
        return std::string();
    });
    Run();
    EXPECT_EQ(&engine::Prefs::Store(), before);
    EXPECT_EQ(engine::Prefs::GetInt("OutsideTheRun"), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("InsideTheRun"));
    // This key was set outside any run, so no run removes it and the test has to.
    engine::Prefs::DeleteKey("OutsideTheRun");
}

TEST_F(RunnerTest, MainRunsTheCommandLine) {
    std::vector<std::string> args{"cityrun",    "--seconds",     "0.5",        "--quiet",
                                  "--data-dir", options.dataDir, "--scenario", options.scenario};
    // Holds pointers into the strings of args, so args must stay unchanged until Main has
    // returned.
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    EXPECT_EQ(app::Main(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("frames:         30"), std::string::npos) << out.str();

    const char* bad[] = {"cityrun", "--fps", "0"};
    EXPECT_EQ(app::Main(3, bad, out, err), 2);
}

}  // namespace

// A subsystem's report object is built from the engine at the end of the run,
// while the run's scenes are still loaded.
TEST(ReportSectionsTest, ASectionIsBuiltFromTheFinishedRunUnderItsName) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.scenario.clear();
    options.seconds = 0.5;
    options.quiet = true;
    options.startScene = "GameSplash";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    // Pairs the name in the report with the function that builds its value. Called at the end of a
    // half-second run it sees 30 frames counted, and it can still ask for the active scene.
    env.reportSections.push_back({"probe_section", [](engine::Engine& e) {
                                      return nlohmann::json{
                                          {"frames", e.Time().frameCount()},
                                          {"scene", e.Scenes().activeSceneName()}};
                                  }});
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    ASSERT_TRUE(result.report.contains("probe_section"));
    EXPECT_EQ(result.report["probe_section"]["frames"], 30);
    EXPECT_EQ(result.report["probe_section"]["scene"], "GameSplash");
    // The program's own sections are there too; the next run has none of this one's.
    for (const app::ReportSections::Entry& section : app::ReportSections::All()) {
        EXPECT_TRUE(result.report.contains(section.name)) << section.name;
    }
    // Same options but a fresh environment: an added section belongs to the environment it was
    // pushed into and does not join the program's own list.
    app::RunEnvironment next;
    next.out = &out;
    next.err = &err;
    EXPECT_FALSE(app::Run(options, next).report.contains("probe_section"));
}

// A run is one start of the app, however many came before it in the process:
// a first run that tunes the remote values, turns easy mode off, earns coins
// and sets up the reminder leaves nothing for the second, whose report,
// events, trace, printed summary and error output are those of the same
// scenario played by a fresh cityrun process.
TEST(RunStateTest, ASecondRunInTheProcessPlaysAsAFreshProcessPlaysIt) {
    TempDir dir;
    auto write = [&dir](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    // The tunes come once the remote values are in, so they hold to the end;
    // the walk past the health pickup (declined) takes most of a minute.
    const std::string first = write("first.txt",
                                    "at 0 tutorial close\n"
                                    "at 10 tap PlayButton\n"
                                    "at 13 tune MissionAskTime 600\n"
                                    "at 13 tune EasyMode false\n"
                                    "at 13 tune AdBreakUI false\n"
                                    "at 13 tune PoliceStarsDecreaseTime 5\n"
                                    "at 14 zone enter HealthPickUp2\n"
                                    "at 70 offer health decline\n"
                                    "at 71 zone enter CashPickUp0\n");
    // The mission is offered MissionAskTime (30 s) after the city opens. The
    // remote values never come, so the values in force are those the run
    // started with: a tune the first run left behind would show.
    const std::string second = write("second.txt",
                                     "at 0 firebase dependencies disabled\n"
                                     "at 0 tutorial close\n"
                                     "at 10 tap PlayButton\n");
    // The runs differ in scenario, length and file names alone. Each gets its own data folder, so
    // nothing can pass from one to the next through saved files, and the fixed start date gives
    // them all the same calendar.
    auto args = [&dir](const std::string& name, const std::string& scenario, const char* seconds) {
        return std::vector<std::string>{"--quiet",
                                        "--scenario",
                                        scenario,
                                        "--seconds",
                                        seconds,
                                        "--data-dir",
                                        dir / name,
                                        "--report",
                                        dir / (name + ".json"),
                                        "--events",
                                        dir / (name + ".jsonl"),
                                        "--trace",
                                        dir / (name + ".trace.jsonl"),
                                        "--start-date",
                                        "2027-01-04T09:00:00+00:00"};
    };
    auto report = [&dir](const std::string& name) {
        nlohmann::json r = nlohmann::json::parse(ReadFile(dir / (name + ".json")));
        r.erase("run");  // the paths of this run's files
        return r;
    };

    CityrunOutcome a = CityrunMain(args("a", first, "85"));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Guards the point of the test: if the first run had earned nothing, a clean second run would
    // prove little.
    ASSERT_GT(report("a")["missions"]["coinsEarned"].get<long long>(), 0);
    CityrunOutcome b = CityrunMain(args("b", second, "50"));
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The reference: the same arguments as run b, played by a process that has no earlier run
    // behind it.
    ASSERT_EQ(RunCityrunProcess(args("fresh", second, "50"), dir / "fresh.out", dir / "fresh.err"),
              0)
        << ReadFile(dir / "fresh.err");

    const nlohmann::json fresh = report("fresh");
    // The tap comes at 10 s and the wait is 30 s, so an offer can come from 40 s on and fits into
    // the 50 s played. A leftover wait of 600 s would leave this list empty.
    ASSERT_FALSE(fresh["missions"]["offered"].empty()) << fresh["missions"].dump();
    EXPECT_EQ(fresh["missions"]["coinsEarned"], 0);
    EXPECT_EQ(report("b"), fresh) << report("b").dump(1) << "\n" << fresh.dump(1);
    EXPECT_EQ(ReadFile(dir / "b.jsonl"), ReadFile(dir / "fresh.jsonl"));
    EXPECT_EQ(ReadFile(dir / "b.trace.jsonl"), ReadFile(dir / "fresh.trace.jsonl"));
    // The printed summary, but for the one line that differs between any two
    // runs: the wall time.
    auto summary = [](const std::string& printed) {
        std::istringstream lines(printed);
        std::string kept, line;
        while (std::getline(lines, line)) {
            // Drops the wall-time line and ends each kept line with a newline. Both sides go
            // through the same filter, so a missing newline at the end of one of them makes no
            // difference.
            if (line.rfind("wall s:", 0) != 0) kept += line + "\n";
        }
        return kept;
    };
    const std::string freshSummary = summary(ReadFile(dir / "fresh.out"));
    // Makes sure that the summary has its game part, so the comparison below is not one of two
    // nearly empty texts.
    EXPECT_NE(freshSummary.find("game:\n"), std::string::npos) << freshSummary;
    EXPECT_EQ(summary(b.out), freshSummary);
    EXPECT_EQ(b.err, ReadFile(dir / "fresh.err"));
}
