#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

// Scenes that other parts of the content add from their own files, without
// the game's scene list having to know about them: a file under content/
// declares a static SceneRegistrar and RegisterScenes() picks it up.
struct SceneRegistration {
    std::string owner;  // for log lines
    std::function<void(engine::Engine&)> registerScenes;
    // A registration may ask for the run to begin in one of its scenes; the
    // highest priority asking wins, the game's own splash when nobody asks.
    std::string startScene;
    int startPriority = 0;
};

class SceneRegistrations {
  public:
    static void Add(SceneRegistration registration);
    // In the order added.
    static const std::vector<SceneRegistration>& All();
};

struct SceneRegistrar {
    explicit SceneRegistrar(SceneRegistration registration) {
        SceneRegistrations::Add(std::move(registration));
    }
};

}  // namespace content
