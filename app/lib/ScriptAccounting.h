#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/lib/ScenarioLines.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/vendors/ScriptLedger.h"

namespace app {

// The exit code of a run that went to its end while its scenario went
// wrong: a line failed when its time came, or a vendor's answer it scripted
// was never asked for (the fault it was written to test never fired).
inline constexpr int kExitScenarioWentWrong = 3;

// The scenario lines that failed when their time came, in the order they did.
class ScenarioFailures : public engine::EngineService {
  public:
    struct Entry {
        std::string where;  // "FILE:LINE"
        std::string text;
        std::string problem;
        double at = 0;  // simulated real time
    };

    explicit ScenarioFailures(engine::Engine& engine) : engine_(engine) {}

    void Add(std::string where, std::string text, std::string problem);
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    engine::Engine& engine_;
    std::vector<Entry> entries_;
};

// What became of a run's scenario, read from the engine as the run left it:
// every line done, failed, not reached or (a move) not arrived; each line
// that scripted a vendor's answer was used (a request asked for
// it), unused (it was set, and nothing asked before the run ended or a later
// line replaced it) or not reached (its time came after the end); and the
// lines that failed.
struct ScriptAccount {
    enum class Status { Used, Unused, NotReached };
    struct Line {
        vendors::ScriptLedger::Entry entry;
        Status status;
    };
    std::vector<Line> scripted;  // in the order of the scenario's times
    std::vector<ScenarioFailures::Entry> failed;
    std::vector<ScenarioLines::Entry> lines;  // every line, in the order of its times

    static ScriptAccount Of(engine::Engine& engine);

    std::size_t Counted(Status status) const;
    std::size_t Counted(ScenarioLines::Status status) const;
    // A failed line or an unused answer; a line past the end is the length
    // of the run, not a fault of the scenario.
    bool WentWrong() const { return Counted(Status::Unused) > 0 || !failed.empty(); }
    // "2 scripted answers unused, 1 scenario line failed"; empty when right.
    std::string Problem() const;
    // The report's "scenario" object:
    //   {"lines": [{"line": "FILE:LINE", "text", "at", "status": "done|failed|not reached|
    //               not arrived", "ranAt", "arrivedAt", "note"}],
    //    "lineCounts": {"done": N, "failed": N, "notReached": N, "notArrived": N},
    //    "used": N, "unused": N, "notReached": N,
    //    "scripted": [{"line": "FILE:LINE", "text", "status": "used|unused|not reached",
    //                  "setAt", "usedAt", "request", "uses"}],
    //    "failed": [{"line", "text", "at", "problem"}]}
    nlohmann::json ToJson() const;
    // The summary's lines: every line's count by status, each line not
    // reached or not arrived; the scripted answers' counts, each unused; the
    // lines that failed. Nothing for a run with no scenario line.
    std::string Format() const;
    // For stderr, whatever else the run prints: a line each for a line not
    // reached, not arrived or unused, "cityrun: " first; `end` is the
    // simulated time the run ended at.
    std::string Tell(double end) const;
};

// Keeps every error line of a run for the report, and writes it to `err`
// as it happens when the run prints nothing else (--quiet), so a failure is
// never silent. Passes every line on to the sink installed before it.
class ErrorLines {
  public:
    ErrorLines(std::ostream& err, bool print);
    ~ErrorLines();
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // [{"time": SECONDS, "text": "..."}], in the order logged.
    nlohmann::json ToJson() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    engine::Log::Sink previous_;
};

}  // namespace app
