#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/lib/RunOptions.h"

namespace engine {
class Engine;
}

namespace app {

// Work that must happen once the engine exists but before the first scene
// loads: wiring a vendor stand-in to the profile named on the command line,
// opening an event file. A hook returns a problem, or an empty string when
// all is well; a problem stops the run as a bad option would (exit code 2).
using SetupHook = std::function<std::string(engine::Engine&, const RunOptions&)>;

// The program's hooks, made from RegisterSetupHooks' list on first use and
// never changed after; a hook for one run only comes in its
// RunEnvironment::setupHooks.
class SetupHooks {
  public:
    struct Entry {
        std::string name;
        SetupHook hook;
    };
    // Those RegisterSetupHooks lists, in that order.
    static const std::vector<Entry>& All();
};

// The program's set-up hooks, appended to `hooks` in the order they run.
void RegisterSetupHooks(std::vector<SetupHooks::Entry>& hooks);

}  // namespace app
