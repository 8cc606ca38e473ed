#pragma once

#include "content/MissionsFile.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class Activity;

namespace content {

struct Cutscenes;
struct MissionManagers;

// One mission of the missions file under `world`: its Activity with the
// building blocks its kind needs (a checkpoint run, the bike stunt, the car
// theft, the shipment escort or the police escape). A mission of an unknown
// kind keeps a bare Activity and logs an error.
Activity* BuildMission(engine::Engine& e, engine::GameObject* world, const Mission& m,
                       Cutscenes& cutscenes, const MissionManagers& to);

}  // namespace content
