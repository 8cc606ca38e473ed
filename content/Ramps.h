#pragma once

#include <vector>

#include "content/MissionsFile.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// The stunt ramps of the missions file about the city: each a trigger that
// pays its reward to the player going over it, on foot or in the vehicle he
// drives, with its camera.
void BuildRamps(engine::Engine& e, engine::GameObject* world,
                const std::vector<MissionRamp>& ramps);

}  // namespace content
