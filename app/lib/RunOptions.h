#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vendors::market {
struct MarketProfile;
}

namespace app {

// Everything a run of cityrun is told from outside. Paths are as given;
// the defaults point into the assets folder and the user's data directory.
struct RunOptions {
    double seconds = 120;    // simulated real time to run
    std::string scenario;    // empty: no scenario
    std::string dataDir;     // holds the preference store
    std::uint64_t seed = 0;  // the engine's random source
    std::string device;      // device profile; empty: the engine's built-in phone
    int fps = 60;            // frames per simulated second
    std::string report;      // empty: no report
    bool quiet = false;      // summary only, no log lines
    std::string startScene;  // empty: the content's start scene
    // Taken in for the SDK's stand-ins; setup hooks read them.
    std::string remoteConfig;
    std::string events;
    std::string adMarket;  // ad market profile; empty: assets/ad-market.json
    std::string trace;     // empty: no position trace
    // The device clock at frame 0, "2026-12-24T09:00:00+01:00"; empty: the
    // machine's time and offset.
    std::string startDate;
    // The progress line on stderr when it is not a terminal, too.
    bool progress = false;
    // A run whose scenario went wrong (a line failed, a scripted answer
    // went unused) still exits 0.
    bool keepGoing = false;
};

// $XDG_DATA_HOME/cityrun when that is an absolute path, else
// ~/.local/share/cityrun, else ./cityrun-data when there is no home at all.
std::string DefaultDataDir();

// The options a plain `cityrun` runs with.
RunOptions DefaultRunOptions();

// The longest run cityrun steps: seconds × fps frames in all. Past it a run
// would take days of wall time, and far past it the frame count overflows.
inline constexpr long long kMaxRunFrames = 100'000'000;

// Whole frames a run of `seconds` at `fps` steps; the tolerance keeps 120 s
// at 60 fps at 7200 frames despite the rounding of the product. Only for a
// length CheckRunLength accepts.
long long RunFrames(double seconds, int fps);

// Empty when the pair makes a run that can be stepped to its end; else why
// not, naming the option.
std::string CheckRunLength(double seconds, int fps);

// What the command line asked for: options to run with, or an exit code and
// the text to print instead (help, the version: 0 on stdout; a bad option: 2
// on stderr).
struct CommandLine {
    bool run = false;
    RunOptions options;
    // --list: "verbs", "scenes" or "objects" (these after a run of --seconds,
    // 0 unless given) instead of a run's output.
    std::string list;
    // --seconds was on the command line (a list of objects says when it
    // was taken, and how to ask for a later time, when it was not).
    bool secondsGiven = false;
    // The profile of --ad-market as its check read it, for the run to play
    // with instead of reading the file again; null when none was given.
    std::shared_ptr<const vendors::market::MarketProfile> adMarket;
    // The SHA-256 of the bytes `adMarket` was read from.
    std::string adMarketSha256;
    int exitCode = 0;
    std::string output;
    std::string error;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The ad market profile at `path`, read once (a pipe to its end), with the
// SHA-256 of the bytes it was read from in `sha256`, so the report names what
// was played; null, with why in `error` ("PATH: is empty", "PATH: admob...")
// when it is refused.
std::shared_ptr<const vendors::market::MarketProfile> ReadAdMarket(const std::string& path,
                                                                   std::string& sha256,
                                                                   std::string& error);

}  // namespace app
