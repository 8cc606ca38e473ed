#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/PreferenceStore.h"

namespace app {

// Where a run ended up.
struct RunSummary {
    std::string scene;  // the active scene
    std::vector<std::string> loadedScenes;
    long long frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    bool quit = false;
    float timeScale = 1.f;
    int errors = 0;  // error lines logged
    std::string startScene;
    std::uint64_t seed = 0;
    std::string interrupted;     // "SIGINT", "SIGTERM"; empty: the run was not stopped
    int failedSaves = 0;         // changes of the preferences that did not reach the file
    double failedSavesFrom = 0;  // the simulated time of the first, when there were any
    std::string saveFailure;     // why the first failed, in words
};

// The JSON report: the summary's fields plus "preferences", every saved key
// with its typed value.
nlohmann::json BuildReport(const RunSummary& summary, const engine::PreferenceStore& prefs);

// The lines printed at the end of a run.
std::string FormatSummary(const RunSummary& summary);

}  // namespace app
