#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/ScenarioVerbs.h"

namespace engine {
class Engine;
}

namespace app {

// One timed line: "at SECONDS VERB ARGS...".
struct ScenarioLine {
    double at = 0;  // simulated real seconds from the start of the run
    int line = 0;   // 1-based, in its file
    std::string verb;
    std::vector<std::string> args;
    std::string text;  // as written, comment and surrounding blanks removed
    ScenarioAction action;
};

// A scenario file read and checked. Lines are kept in time order; lines with
// the same time keep the order of the file.
struct Scenario {
    std::string file;
    std::vector<ScenarioLine> lines;
};

// The most timed lines a scenario may hold: past what a hand-written or a
// generated run needs, and few enough that reading one costs a fraction of a
// second and tens of megabytes (each line keeps its text, words and action).
inline constexpr std::size_t kMaxScenarioLines = 100000;

// Blank lines and comments ("#" to the end of the line) are skipped. An
// argument with blanks in it (an object called "Play Button") is written in
// double quotes. Every bad line is reported, each as "FILE:LINE: problem", one
// per line of `error`; a scenario with any bad line is refused whole.
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& file,
                                      std::string& error);
std::optional<Scenario> LoadScenario(const std::string& path, std::string& error);

// Hands every line to the engine to run at its time, at the point of the
// frame where the platform delivers input. Each applied line is logged. The
// engine keeps the scenario until it goes.
void ScheduleScenario(Scenario scenario, engine::Engine& engine);

}  // namespace app
