// cityrun stopped by a signal, as a tester's Ctrl-C or a CI's timeout would
// stop it: the program is started beside the tests and signalled from here.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CityrunProcess.h"
#include "app/TempDir.h"

namespace {

struct SignalCase {
    int signal;
    const char* name;
    int exitCode;
};

class InterruptsTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(InterruptsTest, ASignalEndsTheRunWithItsOutputsWritten) {
    const SignalCase& c = GetParam();
    TempDir dir;
    const std::string report = dir / "report.json";
    const std::string events = dir / "events.jsonl";
    pid_t pid = SpawnCityrun({"--quiet", "--data-dir", dir / "data", "--scenario", "", "--seconds",
                              "100000", "--report", report, "--events", events},
                             dir / "stdout", dir / "stderr");
    ASSERT_GT(pid, 0) << "cannot start " << CityrunBinary();

    // Once the SDK has sent its first events the run is well under way.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ReadFile(events).find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(ReadFile(events).find('\n'), std::string::npos) << "no event within two minutes";
    ASSERT_EQ(kill(pid, c.signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status))
        << "killed by the signal instead of ending the run; stderr: " << ReadFile(dir / "stderr");
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << ReadFile(dir / "stderr");

    nlohmann::json written = nlohmann::json::parse(ReadFile(report), nullptr, false);
    ASSERT_TRUE(written.is_object()) << "the report is written: " << ReadFile(report);
    EXPECT_EQ(written["interrupted"], true);
    EXPECT_EQ(written["signal"], c.name);
    const double reached = written["sim_seconds"].get<double>();
    EXPECT_GT(reached, 0.0);
    EXPECT_LT(reached, 100000.0);
    EXPECT_NE(ReadFile(dir / "stdout").find(std::string("interrupted:    ") + c.name),
              std::string::npos);

    // Every event line is whole, the last one included.
    const std::string text = ReadFile(events);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::string line;
    double last = 0;
    while (std::getline(lines, line)) {
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << line;
        last = event["time"].get<double>();
    }
    // The report gives the time to the millisecond.
    EXPECT_LE(last, reached + 0.001) << "no event is dated after the end of the run";
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptsTest,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT", 130},
                                           SignalCase{SIGTERM, "SIGTERM", 143}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal before the first frame, while an input is still being read (a
// generator that has not finished): caught all the same, the run ends at its
// first frame with its outputs written.
TEST(EarlyInterrupt, ASignalWhileTheInputsAreReadEndsTheRunAtItsFirstFrame) {
    TempDir dir;
    const std::string fifo = dir / "scenario";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing from the start, so the run's read waits for it.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string report = dir / "report.json";
    pid_t pid = SpawnCityrun({"--quiet", "--data-dir", dir / "data", "--scenario", fifo,
                              "--seconds", "100000", "--report", report},
                             dir / "stdout", dir / "stderr");
    ASSERT_GT(pid, 0) << "cannot start " << CityrunBinary();

    // The program has the FIFO open: it is reading its inputs.
    auto reading = [&] {
        std::error_code ec;
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec) == fifo) return true;
        }
        return false;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reading() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(reading()) << "the program never opened its scenario";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string line = "at 1 lowmemory\n";
    ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(writer);

    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status))
        << "killed before it began; stderr: " << ReadFile(dir / "stderr");
    EXPECT_EQ(WEXITSTATUS(status), 143) << ReadFile(dir / "stderr");
    nlohmann::json written = nlohmann::json::parse(ReadFile(report), nullptr, false);
    ASSERT_TRUE(written.is_object()) << "the report is written: " << ReadFile(report);
    EXPECT_EQ(written["signal"], "SIGTERM");
    EXPECT_EQ(written["frames"], 0);
}

}  // namespace
