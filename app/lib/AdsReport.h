#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// The closing summary's ad lines, from the engine as the run left it: per
// format and network that saw a request, its impressions, fills, no-fills,
// display failures and revenue; then which network serves each placement
// of the ads configuration in force. (The report's "ads" object carries
// every counter.)
std::string FormatAdsSummary(engine::Engine& engine);

}  // namespace app
