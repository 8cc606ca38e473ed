#pragma once

#include "content/MissionsFile.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class MobileManager;

namespace content {

// The phone on the canvas: its panels and buttons, the tutorial pages, the
// sticky notes with their cheat codes, and in the world the cheat vehicles'
// spawn point and the weather particles.
// Returns the phone.
MobileManager* BuildPhone(engine::Engine& e, engine::GameObject* canvas, engine::GameObject* world,
                          const MissionPhone& setup);

}  // namespace content
