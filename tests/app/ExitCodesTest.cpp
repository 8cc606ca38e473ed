// The order of cityrun's exit codes when a run meets two causes at once, as a
// tester meets them: the program started beside the tests, signalled from here
// where a signal is one of the causes.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CityrunProcess.h"
#include "app/TempDir.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;

struct ExitCase {
    const char* name;
    std::string scenario;
    std::vector<std::string> args;
    // Sent once `waitFor` is in the log; 0: the run goes to its end.
    int signal;
    const char* waitFor;
    int exitCode;
    // What stderr tells, each cause named even when its code lost.
    std::vector<std::string> says;
};

class ExitCodeOrder : public ::testing::TestWithParam<ExitCase> {};

// Waits until `text` is in the file or `seconds` have passed.
bool WaitForText(const std::string& path, const std::string& text, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (ReadFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_P(ExitCodeOrder, TheDocumentedCodeWins) {
    const ExitCase& c = GetParam();
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    const std::string scenario = dir / "s.txt";
    std::ofstream(scenario) << c.scenario;
    std::vector<std::string> args{"--data-dir", dir / "data", "--scenario", scenario};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string out = dir / "stdout";
    const std::string err = dir / "stderr";
    const pid_t pid = SpawnCityrun(args, out, err);
    ASSERT_GT(pid, 0) << "cannot start " << CityrunBinary();
    if (c.signal != 0) {
        const bool underWay = WaitForText(out, c.waitFor, 120);
        kill(pid, c.signal);
        EXPECT_TRUE(underWay) << "\"" << c.waitFor << "\" never logged:\n" << ReadFile(out);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal; stderr:\n" << ReadFile(err);
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << ReadFile(err);
    for (const std::string& piece : c.says) {
        EXPECT_NE(ReadFile(err).find(piece), std::string::npos) << piece << " in\n"
                                                                << ReadFile(err);
    }
}

const std::string kFailedLine = "at 0 tap Nowhere\n";
const std::string kWentWrong = "the scenario went wrong";
const std::string kReportFailed = "--report /dev/full: a write failed";
const std::string kEventsFailed = "--events /dev/full: a write failed";
const std::string kTraceFailed = "--trace /dev/full: a write failed";
// A line that fires and is no cause of its own; by its time the SDK's splash
// has sent its first analytics events, so a failing events file has failed.
const std::string kHarmless = "at 2 tune MissionAskTime 30\n";

INSTANTIATE_TEST_SUITE_P(
    Pairs, ExitCodeOrder,
    ::testing::Values(ExitCase{"report failure wins over a failed line",
                               kFailedLine,
                               {"--seconds", "1", "--report", "/dev/full"},
                               0,
                               "",
                               1,
                               {kReportFailed, kWentWrong}},
                      ExitCase{"events failure wins over a failed line",
                               kFailedLine,
                               {"--seconds", "1", "--events", "/dev/full"},
                               0,
                               "",
                               4,
                               {kEventsFailed, kWentWrong}},
                      ExitCase{"trace failure wins over a failed line",
                               kFailedLine,
                               {"--seconds", "2", "--trace", "/dev/full"},
                               0,
                               "",
                               4,
                               {kTraceFailed, kWentWrong}},
                      ExitCase{"events failure wins over report failure",
                               kHarmless,
                               {"--seconds", "1", "--report", "/dev/full", "--events", "/dev/full"},
                               0,
                               "",
                               4,
                               {kReportFailed, kEventsFailed}},
                      ExitCase{"SIGINT wins over a failed line",
                               kFailedLine,
                               {"--seconds", "100000"},
                               SIGINT,
                               "tap Nowhere: no active object",
                               130,
                               {}},
                      ExitCase{"SIGTERM wins over a failed line",
                               kFailedLine,
                               {"--seconds", "100000"},
                               SIGTERM,
                               "tap Nowhere: no active object",
                               143,
                               {}},
                      ExitCase{"report failure wins over SIGINT",
                               kHarmless,
                               {"--seconds", "100000", "--report", "/dev/full"},
                               SIGINT,
                               "at 2 tune",
                               1,
                               {kReportFailed}},
                      ExitCase{"events failure wins over SIGTERM",
                               kHarmless,
                               {"--seconds", "100000", "--events", "/dev/full"},
                               SIGTERM,
                               "at 2 tune",
                               4,
                               {kEventsFailed}}),
    [](const auto& info) { return CaseName(info.param.name); });

// A run that cannot wind down (its events go to a pipe nobody reads) is
// ended at once by a second signal, as it would be without cityrun's
// handling of the first.
struct TwoSignals {
    int first;
    int second;
    const char* name;
};

class SecondSignal : public ::testing::TestWithParam<TwoSignals> {};

TEST_P(SecondSignal, EndsARunThatCannotWindDownAtOnce) {
    const TwoSignals& c = GetParam();
    TempDir dir;
    const std::string fifo = dir / "events.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened here first, so the run's open goes through; never read.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096) > 0 ? fcntl(reader, F_GETPIPE_SZ) : -1;
    ASSERT_GT(capacity, 0);
    const pid_t pid = SpawnCityrun({"--quiet", "--data-dir", dir / "data", "--scenario", "",
                                    "--seconds", "100000", "--events", fifo},
                                   dir / "stdout", dir / "stderr");
    ASSERT_GT(pid, 0) << "cannot start " << CityrunBinary();
    auto stop = [&] {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ::close(reader);
    };

    // The pipe full: the run is held in a write of its events once what
    // waits in the pipe stops growing (a line that does not fit whole waits).
    int waiting = 0;
    int before = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (ioctl(reader, FIONREAD, &waiting) != 0) waiting = 0;
        if (waiting > capacity / 2 && waiting == before) break;
        before = waiting;
    }
    if (waiting != before) {
        stop();
        FAIL() << "the run never filled the pipe: " << waiting << " of " << capacity;
    }

    ASSERT_EQ(kill(pid, c.first), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
        ::close(reader);
        FAIL() << "the first signal ended a run held in a write; nothing left to test";
    }

    ASSERT_EQ(kill(pid, c.second), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended != pid) {
        stop();
        FAIL() << "the second signal did not end the program";
    }
    ::close(reader);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.second);
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondSignal,
                         ::testing::Values(TwoSignals{SIGINT, SIGINT, "IntThenInt"},
                                           TwoSignals{SIGTERM, SIGINT, "TermThenInt"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
