#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/lib/pilot/PilotActivity.h"
#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace app {

// Plays the player for a scenario, as a thumb on the touch controls would:
// the stick towards the next corner of a path, the attack key next to a
// victim, the vehicle key, the pedals and the wheel. It works in the frame's
// service stage, before the components read their input. Each verb that
// moves the player is an activity (app/lib/pilot/), one at a time.
class WorldPilot : public engine::EngineService {
  public:
    explicit WorldPilot(engine::Engine& engine);
    ~WorldPilot() override;

    // `line` is the scenario line asking (its ScenarioLines id; 0 none).
    // A move (a walk, a drive, a go-to) puts its line on its way until the
    // player gets there; one dropped for another, or ended short, did not
    // arrive. A move to a place the player cannot be taken to starts nothing
    // and returns why (Reachability), for the line to fail with.
    std::string WalkTo(glm::vec2 xz, int line = 0);
    std::string DriveTo(glm::vec2 xz, int line = 0);
    void AttackNearest(bool police, int line = 0);
    // Walks to the door of the nearest car (or bike) and presses the key.
    void EnterNearest(bool bike, int line = 0);
    // Drives the vehicle the player sits in at the nearest police unit or
    // pedestrian, full throttle, steering for it.
    void RamNearest(bool police, int line = 0);
    // Goes where `place` stands, as a player would: on foot along the nav
    // mesh, or at the wheel straight for it when he sits in a vehicle; once
    // within `arrive` metres, `arrived` runs.
    std::string GoTo(engine::GameObject& place, float arrive, std::function<void()> arrived = {},
                     int line = 0);
    // The same to a fixed point.
    std::string GoTo(glm::vec3 point, float arrive, std::function<void()> arrived = {},
                     int line = 0);
    void PressVehicleKey();
    // A key of the touch controls, down for one frame.
    void PressKey(const std::string& key);
    void SetAxis(const std::string& axis, float value);
    void Brake(bool on);
    void Stop(int line = 0);

  private:
    void Tick();
    // The activity takes over when it has something to do; a move's line
    // is then on its way.
    void Begin(std::unique_ptr<PilotActivity> activity, int line, bool move);
    // Drops the activity under way (its line, a move's, did not arrive, for
    // `why`) and lets go of the player's stick.
    void Drop(const std::string& why);
    // Why a move to `goal` cannot be made, judged as the player stands now.
    std::string Unreachable(glm::vec3 goal, bool lanes) const;
    // "at 70 s for FILE:LINE", for the line dropped by `line`.
    std::string DroppedFor(int line) const;

    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    PilotControls controls_;
    std::unique_ptr<PilotActivity> current_;
    int line_ = 0;  // the move's line of the activity under way, until it arrives
};

}  // namespace app
