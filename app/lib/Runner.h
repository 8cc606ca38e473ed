#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Report.h"
#include "app/lib/ReportSections.h"
#include "app/lib/RunOptions.h"
#include "app/lib/SetupHooks.h"
#include "platform/vendors/Records.h"

namespace engine {
class Engine;
}

namespace app {

// What surrounds a run. cityrun uses the defaults; tests catch the output and
// look at the engine before it goes.
struct RunEnvironment {
    std::ostream* out = nullptr;  // log lines and the summary; none: stdout
    std::ostream* err = nullptr;  // why a run could not start; none: stderr
    // Run after the registered setup hooks, for this run only.
    std::vector<SetupHook> setupHooks;
    // Built after the registered report sections, for this run only.
    std::vector<ReportSections::Entry> reportSections;
    // The engine as the run left it, before it is torn down.
    std::function<void(engine::Engine&)> atEnd;
    // `err` is a terminal: the progress line is drawn there for a long run.
    bool errIsTerminal = false;
    // The scenario's lines not reached, not arrived or unused are told on
    // `err` at the end (whatever --keep-going and --quiet say); off for a
    // run made only to list what it reached.
    bool tellLines = true;
    // How many records of each kind the stand-ins keep, for a hook or test
    // that looks back over them (vendors::KeptRecords). cityrun itself reads
    // none, so it keeps kProgramKeptRecords.
    std::size_t keptRecords = vendors::kKeptRecords;
    // The profile of `options.adMarket` as the command line's check read it,
    // played instead of the file (read once, so a pipe works); null: the run
    // reads the file with its other inputs, before its first frame.
    std::shared_ptr<const vendors::market::MarketProfile> adMarket;
    // The SHA-256 of the bytes `adMarket` was read from, for the report;
    // empty: that of the file when the run has read its inputs.
    std::string adMarketSha256;
};

// What cityrun's stand-ins keep of their records: its report, events and
// trace are written from what happens as it happens, so a handful, full
// within the first minutes of a run, after which its memory stays flat.
inline constexpr std::size_t kProgramKeptRecords = 16;

// The exit code of a run refused because another run holds its data folder.
inline constexpr int kExitDataDirBusy = 5;
// The exit code of a run some of whose saves of preferences failed (a full
// disk, an I/O error): the game went on to its end, what it could not save
// is lost. It wins over every other code of a run that started.
inline constexpr int kExitSavesFailed = 6;
// How long a run waits for another run to let go of its data folder.
inline constexpr double kDataDirWaitSeconds = 2.0;

struct RunResult {
    // 0 a run that went to its end; 2 bad options or a bad scenario; 1 a run
    // whose report could not be written; 3 (kExitScenarioWentWrong) a run
    // whose scenario went wrong, unless --keep-going; kOutputFailedExit (4) a
    // run whose events or trace could not be written; kExitDataDirBusy (5) a
    // data folder another run holds; kExitSavesFailed (6) a run some of whose
    // saves failed; 128 + the signal (130 SIGINT, 143 SIGTERM) a run stopped
    // by one, which still wrote its outputs. Of several, 6 wins, then 4, 1,
    // the signal's code and 3.
    int exitCode = 0;
    std::string problem;  // why, when not 0
    RunSummary summary;
    nlohmann::json report;  // also when no report file was asked for
};

// One run of the game, start to end: the scenes, the scenario, the loop, the
// summary and the report. The log goes to `out` as it happens (and on to a
// sink that was installed before, such as a test's capture). A run is one
// start of the app: it begins by resetting what the game keeps for a process
// (ProcessState), so a run is the same whatever ran before it in the process.
// The verb, hook and section tables never change once made; the city and the
// missions are read once for the run, before its first frame, and its scenes
// build from that read (content::RunAssets); the parsed city and its nav mesh
// are shared between runs only as read from unchanged files.
RunResult Run(const RunOptions& options, const RunEnvironment& environment = {});

// cityrun's main: the command line, then Run.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
