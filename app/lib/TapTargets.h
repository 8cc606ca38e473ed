#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// The names a scenario's `tap` reaches now: active objects whose button can
// take a tap. Sorted, each name once.
std::vector<std::string> TappableObjects(engine::Engine& engine);

}  // namespace app
