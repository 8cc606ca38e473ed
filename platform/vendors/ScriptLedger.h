#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace vendors {

// Which scripted vendor answers a run used. A script (a test's or a scenario
// line's fault: a reply, a display failure, a viewer, a click, a no-fill
// window) is entered once and carries its id into the stand-in; the stand-in
// that consumes it tells the ledger which request it answered. A script that
// was set but never consumed is how a test learns that the fault it was
// written for never fired.
class ScriptLedger : public engine::EngineService {
  public:
    struct Entry {
        std::string where;  // who scripted it, e.g. "FILE:LINE"
        std::string text;
        bool set = false;     // handed to its stand-in
        double setAt = -1;    // simulated real time, when set
        int uses = 0;         // requests it answered
        double usedAt = -1;   // simulated real time of the first
        std::string request;  // the first request it answered
    };

    explicit ScriptLedger(engine::Engine& engine) : engine_(engine) {}

    // A new script, not yet set; its id, from 1. Id 0 is "not scripted".
    int Add(std::string where, std::string text);
    // The script is now in force at its stand-in.
    void Set(int id);
    // The script answered `request` now. Id 0 is ignored, as is any id the
    // ledger did not hand out.
    void Use(int id, const std::string& request);

    // In the order added; id N is entries()[N - 1].
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    Entry* Find(int id);

    engine::Engine& engine_;
    std::vector<Entry> entries_;
};

}  // namespace vendors
