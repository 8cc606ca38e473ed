#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}
class EnviormentSceneLoadManager;

namespace content {

class MissionsFile;

// The gameplay scene's play loop, built from assets/missions.json as its run
// read it (RunAssets): the mission sequence with its five missions, the
// countdown and clock, the task manager, the cutscenes and their skip
// buttons, the phone, the pickups and the stunt ramps. The load manager's In_IT wires the offer
// buttons into the HUD (WireHudOffers) and starts the missions.
void BuildMissions(engine::Engine& engine, EnviormentSceneLoadManager& load);

// The missions file at `path`, read whole; none, with why in `problem`
// ("Missions: PATH: problem", as BuildMissions logs it). Logs nothing.
std::shared_ptr<const MissionsFile> ReadMissions(const std::string& path, std::string& problem);

// As BuildMissions, from another document (tests).
void BuildMissionsFrom(engine::Engine& engine, EnviormentSceneLoadManager* load,
                       const std::string& path);

}  // namespace content
