#pragma once

#include <string>

namespace engine {
class Engine;
}
class EnviormentSceneLoadManager;

namespace content {

// The gameplay scene's play loop, built from assets/missions.json: the
// mission sequence with its five missions, the countdown and clock, the task
// manager, the cutscenes and their skip buttons, the phone, the pickups and
// the stunt ramps. The load manager's In_IT wires the offer buttons into the
// HUD (WireHudOffers) and starts the missions.
void BuildMissions(engine::Engine& engine, EnviormentSceneLoadManager& load);

// Why assets/missions.json cannot be built from, as BuildMissions would log
// it ("Missions: PATH: problem"); empty when it reads. The same check the
// city's build makes, so a run can refuse a bad file before it starts.
std::string MissionsProblem();

// As BuildMissions, from another document (tests).
void BuildMissionsFrom(engine::Engine& engine, EnviormentSceneLoadManager* load,
                       const std::string& path);

}  // namespace content
