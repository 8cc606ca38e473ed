#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class TimelineController;
namespace media {
struct TimelineAsset;
}

namespace content {

// The missions' cutscenes by name: each an inactive object with its
// timeline, its controller and its cameras, shown while it plays.
struct Cutscenes {
    std::map<std::string, std::pair<engine::GameObject*, TimelineController*>> byName;
};

// One cutscene of the missions file under `root`, played from its timeline.
void BuildCutscene(engine::Engine& e, engine::GameObject* root,
                   const std::shared_ptr<const media::TimelineAsset>& asset, Cutscenes& built);

// Shows and plays the named cutscene; empty when there is none of that name.
std::function<void()> PlayCutscene(Cutscenes& built, const std::string& name);

// The timeline manager on the canvas: cinematic bars, subtitles and the two
// skip buttons (free, and for a rewarded video).
void BuildCutsceneUi(engine::Engine& e, engine::GameObject* canvas);

}  // namespace content
