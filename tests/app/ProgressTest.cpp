// The progress line of a long run, as a tester sees it: on a terminal, drawn
// in place after the first wall seconds and wiped at the end; in a file,
// nothing unless --progress asks for a plain line every few seconds.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CityrunProcess.h"
#include "app/TempDir.h"
#include "app/lib/Progress.h"

namespace {

TEST(ProgressLine, SaysTheTimeReachedTheRateAndTheTimeLeft) {
    EXPECT_EQ(app::Progress::Line(45, 120, 45 / 61.2),
              "45 of 120 s simulated, 61.2 s/s, 1.2 s left");
    EXPECT_EQ(app::Progress::Line(12.5, 120, 0), "12.5 of 120 s simulated");
    EXPECT_EQ(app::Progress::Line(150, 120, 1), "150 of 120 s simulated, 150.0 s/s, 0 s left");
}

// Everything the terminal's side of `master` has been sent so far.
std::string Drain(int master, std::string& seen) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    return seen;
}

int ExitOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Three long runs side by side: stderr a terminal, a file with --progress, a
// file without it. Once the plain line is due all three have run as long.
TEST(ProgressLine, IsDrawnOnATerminalWrittenPlainWhenAskedAndNeverElse) {
    TempDir dir;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    auto start = [&](const std::string& name, const std::string& err, bool progress) {
        std::vector<std::string> args{"--quiet",    "--data-dir", dir / (name + "-data"),
                                      "--scenario", "",           "--seconds",
                                      "100000"};
        if (progress) args.push_back("--progress");
        return SpawnCityrun(args, dir / (name + ".out"), err);
    };
    const pid_t onTerminal = start("terminal", terminal, false);
    const pid_t asked = start("asked", dir / "asked.err", true);
    const pid_t plain = start("plain", dir / "plain.err", false);
    ASSERT_GT(onTerminal, 0);
    ASSERT_GT(asked, 0);
    ASSERT_GT(plain, 0);

    std::string drawn;
    const std::regex line(R"(cityrun: [0-9.]+ of 100000 s simulated, [0-9.]+ s/s, [0-9.]+ s left)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(dir / "asked.err").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Drain(master, drawn);
    }
    const std::string plainLines = ReadFile(dir / "plain.err");
    const std::string askedLines = ReadFile(dir / "asked.err");
    for (pid_t pid : {onTerminal, asked, plain}) kill(pid, SIGINT);
    EXPECT_EQ(ExitOf(asked), 130);
    EXPECT_EQ(ExitOf(plain), 130);
    EXPECT_EQ(ExitOf(onTerminal), 130);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Drain(master, drawn);
    ::close(master);

    // Asked for: whole lines, no terminal codes.
    ASSERT_FALSE(askedLines.empty()) << "no progress line within a minute";
    EXPECT_TRUE(std::regex_search(askedLines, line)) << askedLines;
    EXPECT_EQ(askedLines.find('\r'), std::string::npos) << askedLines;
    EXPECT_EQ(askedLines.back(), '\n');
    // Not asked for, in a file: nothing.
    EXPECT_EQ(plainLines.find("s simulated"), std::string::npos) << plainLines;
    // On the terminal: drawn in place, then wiped as the run ends.
    EXPECT_TRUE(std::regex_search(
        drawn, std::regex("\r"
                          R"(cityrun: [0-9.]+ of 100000 s simulated, [0-9.]+ s/s, [0-9.]+ s left)"
                          "\x1b\\[K")))
        << drawn;
    const std::string wipe = "\r\x1b[K";
    ASSERT_GE(drawn.size(), wipe.size());
    EXPECT_NE(drawn.rfind(wipe), std::string::npos);
    EXPECT_EQ(drawn.find("s simulated", drawn.rfind(wipe)), std::string::npos)
        << "the line is left on the terminal after the run";
}

}  // namespace
