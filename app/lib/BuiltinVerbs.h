#pragma once

#include <string>
#include <vector>

#include "app/lib/ScenarioVerbs.h"

namespace app {

// The verbs every scenario has: input and operating-system events of the
// simulated phone.
std::vector<ScenarioVerb> BuiltinVerbs();

}  // namespace app
