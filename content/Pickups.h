#pragma once

#include <vector>

#include "content/MissionsFile.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// The pickups of the missions file in the street: cash (free or behind an
// ad), health (offered on the HUD) and guns (free, paid or watched for). A
// pickup of an unknown kind is skipped with an error.
void BuildPickups(engine::Engine& e, engine::GameObject* world,
                  const std::vector<MissionPickup>& pickups);

}  // namespace content
