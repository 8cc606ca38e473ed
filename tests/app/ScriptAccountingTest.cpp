// What a run tells of its scenario: which scripted vendor answers fired and
// which did not, the lines that failed, and the exit code that says so.
#include "app/lib/ScriptAccounting.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/RunOptions.h"
#include "app/lib/Runner.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

// Googletest builds a new fixture for each test, so no folder, option or hook passes from one test
// to the next. Inside a test they are shared by repeated calls of Run, which is why the loops
// below empty out and err before running again.
class ScriptAccountingRun : public ::testing::Test {
  protected:
    ScriptAccountingRun() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        // The scenarios below are written around this length: lines at 0 to 2 s fall inside the
        // run, those at 30, 40, 60 and 90 s past its end. The value also appears in the expected
        // stderr text, "the run ended at 20 s", so changing it changes both the counts and the
        // messages.
        options.seconds = 20;
        options.quiet = true;
        // The game's own splash: the SDK never starts, so the networks see
        // only the requests the test makes.
        options.startScene = "GameSplash";
        options.scenario = dir / "scenario.txt";
        // The environment holds pointers to the fixture's own streams, so what a run prints can be
        // read after it has returned.
        env.out = &out;
        env.err = &err;
    }

    app::RunResult Run(const std::string& scenario) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the run opens it. Opening it again truncates it, so a second call
        // replaces the earlier scenario.
        std::ofstream(options.scenario) << scenario;
        return app::Run(options, env);
    }

    // Gives the place of a scenario line as the report and the messages write it, path then
    // number. Numbers start at 1, so the entry at index 0 of a report list belongs to Line(1).
    std::string Line(int n) const { return options.scenario + ":" + std::to_string(n); }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out, err;
};

// The app asks MAX for one interstitial, which never answers: like an ad
// manager waiting on its slot, it asks for no other, so every fault
// scripted behind the never is starved.
TEST_F(ScriptAccountingRun, AScriptedNeverThatStarvesLaterLinesIsReportedAndFailsTheRun) {
    // The hook is added once, outside the loop, and serves both runs. Adding it inside would leave
    // two hooks for the second run, and so two load requests where the test counts on one.
    env.setupHooks.push_back([](engine::Engine& e, const app::RunOptions&) {
        auto& max = e.Service<vendors::max::MaxSdk>();
        max.InitializeSdk();
        // The capture refers to the service itself and not to the hook's local name for it, so it
        // still holds when the scheduler calls back after the hook has returned.
        e.Scheduler().PostAfter(1, [&max] { max.LoadInterstitial("unit"); });
        e.Scheduler().PostAfter(5, [&max] { max.ShowInterstitial("unit"); });
        return std::string();
    });
    const std::string scenario =
        "at 0 max interstitial load never\n"
        "at 0 max interstitial load twice 2\n"
        "at 2 max interstitial displayfail\n"
        "at 2 max rewarded skip\n"
        "at 30 max interstitial click\n";

    for (bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "--keep-going" : "strict");
        options.keepGoing = keepGoing;
        // Without this the strict run's "3 scripted answers unused" would still be in err during
        // the --keep-going run, where the text must be absent.
        err.str("");
        out.str("");
        auto result = Run(scenario);
        EXPECT_EQ(result.exitCode, keepGoing ? 0 : app::kExitScenarioWentWrong) << err.str();
        // Compares two truths: the sentence must be there in the strict run and must be missing
        // with --keep-going.
        EXPECT_EQ(err.str().find("3 scripted answers unused") != std::string::npos, !keepGoing)
            << err.str();

        const nlohmann::json& s = result.report.at("scenario");
        EXPECT_EQ(s.at("used"), 1);
        EXPECT_EQ(s.at("unused"), 3);
        EXPECT_EQ(s.at("notReached"), 1);
        const nlohmann::json& lines = s.at("scripted");
        // Stops the test on a wrong size, because the fixed indices below must not reach past the
        // end of a const JSON array.
        ASSERT_EQ(lines.size(), 5u) << lines.dump();
        EXPECT_EQ(lines[0].at("line"), Line(1));
        EXPECT_EQ(lines[0].at("status"), "used");
        EXPECT_EQ(lines[0].at("request"), "max interstitial request 1");
        // The load was posted for 1 s, and the answer counts as used when the request takes it,
        // not at the 0 s its line was written for. Times from 0.95 to 1.05 pass.
        EXPECT_NEAR(lines[0].at("usedAt").get<double>(), 1.0, 0.05);
        for (int i : {1, 2, 3}) {
            EXPECT_EQ(lines[i].at("line"), Line(i + 1));
            EXPECT_EQ(lines[i].at("status"), "unused") << lines[i].dump();
            // An unused answer met no request, so its entry must lack the field altogether.
            EXPECT_FALSE(lines[i].contains("request"));
        }
        EXPECT_EQ(lines[4].at("status"), "not reached");

        const std::string summary = out.str();
        EXPECT_NE(summary.find("scripted lines: 1 used, 3 unused, 1 not reached\n"),
                  std::string::npos)
            << summary;
        EXPECT_NE(summary.find("unused:       " + Line(2) + ": at 0 max interstitial load twice 2"),
                  std::string::npos)
            << summary;
        EXPECT_NE(summary.find("not reached:  " + Line(5) + ": at 30 max interstitial click"),
                  std::string::npos)
            << summary;
    }
}

// A line past the end of the run is the run's length, not the scenario's
// fault: reported, and the run passes.
TEST_F(ScriptAccountingRun, LinesPastTheEndAloneDoNotFailTheRun) {
    // This test adds no hook and lets both lines fall after 20 s, so nothing is used and nothing
    // starved. The exit code 0 therefore rests on the "not reached" lines alone.
    auto result = Run("at 60 max interstitial displayfail\nat 90 admob nofill\n");
    EXPECT_EQ(result.exitCode, 0) << err.str();
    EXPECT_EQ(result.report.at("scenario").at("notReached"), 2);
    EXPECT_NE(out.str().find("scripted lines: 0 used, 0 unused, 2 not reached"), std::string::npos)
        << out.str();
}

// Every line of a small scenario in its place, and nowhere else: the
// summary's scenario sections whole, stderr whole, the report's lines. A
// line past the end and an unused answer are told on stderr whether or not
// --keep-going, which changes only the exit code.
TEST_F(ScriptAccountingRun, EveryLineHasOneStatusInTheSummaryTheReportAndOnStderr) {
    env.setupHooks.push_back([](engine::Engine& e, const app::RunOptions&) {
        auto& max = e.Service<vendors::max::MaxSdk>();
        max.InitializeSdk();
        e.Scheduler().PostAfter(1, [&max] { max.LoadInterstitial("unit"); });
        return std::string();
    });
    const std::string scenario =
        "at 0 max interstitial load never\n"
        "at 0 max interstitial load twice 2\n"
        "at 0.5 tap GetCashButton\n"
        "at 1 lowmemory\n"
        "at 30 max interstitial click\n"
        "at 40 tap PlayButton\n";
    for (bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "--keep-going" : "strict");
        options.keepGoing = keepGoing;
        err.str("");
        out.str("");
        auto result = Run(scenario);
        EXPECT_EQ(result.exitCode, keepGoing ? 0 : app::kExitScenarioWentWrong) << err.str();

        const nlohmann::json& s = result.report.at("scenario");
        ASSERT_EQ(s.at("failed").size(), 1u) << s.dump();
        // The text is taken from the report and then built into the expected summary and stderr,
        // so all three must tell the failure in the same words. Its beginning alone is fixed here.
        const std::string problem = s.at("failed")[0].at("problem");
        EXPECT_EQ(problem.rfind("no active object named \"GetCashButton\"", 0), 0u) << problem;

        const std::string summary = out.str();
        const std::size_t from = summary.find("scenario lines:");
        // A missing heading has to end the test here, since substr throws when it is given npos.
        ASSERT_NE(from, std::string::npos) << summary;
        // Compares everything from the heading to the end of the output, so an extra, missing or
        // reordered line fails. What is printed before the heading is left open.
        EXPECT_EQ(summary.substr(from),
                  "scenario lines: 3 done, 1 failed, 2 not reached, 0 not arrived\n"
                  "  not reached:  " +
                      Line(5) +
                      ": at 30 max interstitial click\n"
                      "  not reached:  " +
                      Line(6) +
                      ": at 40 tap PlayButton\n"
                      "scripted lines: 1 used, 1 unused, 1 not reached\n"
                      "  unused:       " +
                      Line(2) +
                      ": at 0 max interstitial load twice 2\n"
                      "failed lines:   1\n"
                      "  at 0.5 " +
                      Line(3) + ": at 0.5 tap GetCashButton: " + problem + "\n");

        // The order is part of the check: the failure is logged during the run at 0.5 s, then come
        // the lines past the end in file order, then the unused answer.
        const std::string told = "[0.500] ERROR: Scenario " + Line(3) +
                                 ": at 0.5 tap GetCashButton: " + problem +
                                 "\n"
                                 "cityrun: not reached (the run ended at 20 s): " +
                                 Line(5) +
                                 ": at 30 max interstitial click\n"
                                 "cityrun: not reached (the run ended at 20 s): " +
                                 Line(6) +
                                 ": at 40 tap PlayButton\n"
                                 "cityrun: unused: " +
                                 Line(2) + ": at 0 max interstitial load twice 2\n";
        // The strict run adds one closing sentence that gives the reasons for its exit code. The
        // two lines not reached are no part of it.
        EXPECT_EQ(err.str(), told + (keepGoing ? ""
                                               : "cityrun: the scenario went wrong: 1 scripted "
                                                 "answer unused, 1 scenario line failed\n"));

        const nlohmann::json& lines = s.at("lines");
        ASSERT_EQ(lines.size(), 6u) << lines.dump();
        const char* statuses[] = {"done", "done", "failed", "done", "not reached", "not reached"};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].at("line"), Line(static_cast<int>(i) + 1));
            EXPECT_EQ(lines[i].at("status"), statuses[i]);
            // A line has a time of running once it was tried, so the failed tap at index 2 has one
            // as well. Indices 4 and 5, at 30 and 40 s, have none.
            EXPECT_EQ(lines[i].contains("ranAt"), i < 4) << lines[i].dump();
            EXPECT_FALSE(lines[i].contains("arrivedAt"));
        }
        // The whole object is compared, so a count under a new key would fail too. The four counts
        // add up to the six lines: 3 + 1 + 2 + 0.
        EXPECT_EQ(
            s.at("lineCounts"),
            (nlohmann::json{{"done", 3}, {"failed", 1}, {"notReached", 2}, {"notArrived", 0}}));
    }
}

// Calls the program's entry point as a command line would, with the program name put in front of
// the arguments. Both strings are overwritten and not added to, so a caller may use the same pair
// for several calls.
int Main(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::vector<const char*> argv{"cityrun"};
    // These pointers lead into the caller's strings, which must stay unchanged until the call
    // below has returned.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream o, e;
    const int code = app::Main(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(ScriptAccountingMain, ALineThatFailsAtRunTimeFailsTheRunAndIsOnStderrUnderQuiet) {
    TempDir dir;
    const std::string scenario = dir / "tap.txt";
    std::ofstream(scenario) << "# a button that is not there\nat 0.5 tap GetCashButton\n";
    const std::string report = dir / "report.json";
    // One second is enough, since the tap is due at 0.5 s.
    const std::vector<std::string> args{"--quiet",    "--scenario", scenario,    "--start-scene",
                                        "GameSplash", "--seconds",  "1",         "--report",
                                        report,       "--data-dir", dir / "data"};
    // The shared core of the message: stderr shows it behind the time and "ERROR: ", the report's
    // error_lines without them.
    const std::string problem = "Scenario " + scenario +
                                ":2: at 0.5 tap GetCashButton: no active object named "
                                "\"GetCashButton\"";

    std::string out, err;
    EXPECT_EQ(Main(args, out, err), app::kExitScenarioWentWrong);
    EXPECT_NE(err.find("[0.500] ERROR: " + problem + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("1 scenario line failed"), std::string::npos) << err;
    EXPECT_EQ(out.find("[0."), std::string::npos) << out;  // quiet: no log lines on stdout
    EXPECT_NE(out.find("failed lines:   1\n"), std::string::npos) << out;

    std::ifstream in(report);
    // Malformed JSON makes parse throw, which fails the test. The report is read before the second
    // run below, which writes to the same path.
    const nlohmann::json r = nlohmann::json::parse(in);
    ASSERT_EQ(r.at("error_lines").size(), 1u) << r.at("error_lines").dump();
    EXPECT_EQ(r.at("error_lines")[0].at("text"), problem);
    ASSERT_EQ(r.at("scenario").at("failed").size(), 1u);
    EXPECT_EQ(r.at("scenario").at("failed")[0].at("line"), scenario + ":2");
    EXPECT_EQ(r.at("scenario").at("failed")[0].at("problem"),
              "no active object named \"GetCashButton\"");

    // The same arguments with one flag more: the exit code turns to 0 while the failure is still
    // told on stderr.
    std::vector<std::string> lenient = args;
    lenient.push_back("--keep-going");
    EXPECT_EQ(Main(lenient, out, err), 0) << err;
    EXPECT_NE(err.find("[0.500] ERROR: " + problem + "\n"), std::string::npos) << err;
}

}  // namespace
