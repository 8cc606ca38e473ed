#pragma once

#include <string>
#include <vector>

#include "app/lib/ScenarioVerbs.h"

namespace app {

struct BuiltinVerb {
    std::string verb;
    ScenarioVerbs::Parser parser;
    std::string usage;
};

// The verbs every scenario has: input and operating-system events of the
// simulated phone.
std::vector<BuiltinVerb> BuiltinVerbs();

}  // namespace app
