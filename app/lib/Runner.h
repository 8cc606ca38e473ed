#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Report.h"
#include "app/lib/RunOptions.h"
#include "app/lib/SetupHooks.h"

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
    // The engine as the run left it, before it is torn down.
    std::function<void(engine::Engine&)> atEnd;
};

struct RunResult {
    // 0 a run that went to its end; 2 bad options or a bad scenario; 1 a run
    // whose report could not be written; 3 (kExitScenarioWentWrong) a run
    // whose scenario went wrong, unless --keep-going.
    int exitCode = 0;
    std::string problem;  // why, when not 0
    RunSummary summary;
    nlohmann::json report;  // also when no report file was asked for
};

// One run of the game, start to end: the scenes, the scenario, the loop, the
// summary and the report. The log goes to `out` as it happens (and on to a
// sink that was installed before, such as a test's capture).
RunResult Run(const RunOptions& options, const RunEnvironment& environment = {});

// cityrun's main: the command line, then Run.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
