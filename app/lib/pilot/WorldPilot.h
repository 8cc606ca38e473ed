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

    void WalkTo(glm::vec2 xz);
    void DriveTo(glm::vec2 xz);
    void AttackNearest(bool police);
    // Walks to the door of the nearest car (or bike) and presses the key.
    void EnterNearest(bool bike);
    // Drives the vehicle the player sits in at the nearest police unit or
    // pedestrian, full throttle, steering for it.
    void RamNearest(bool police);
    // Goes where `place` stands, as a player would: on foot along the nav
    // mesh, or at the wheel straight for it when he sits in a vehicle; once
    // within `arrive` metres, `arrived` runs.
    void GoTo(engine::GameObject& place, float arrive, std::function<void()> arrived = {});
    // The same to a fixed point.
    void GoTo(glm::vec3 point, float arrive, std::function<void()> arrived = {});
    void PressVehicleKey();
    // A key of the touch controls, down for one frame.
    void PressKey(const std::string& key);
    void SetAxis(const std::string& axis, float value);
    void Brake(bool on);
    void Stop();

  private:
    void Tick();
    // The activity takes over when it has something to do.
    void Begin(std::unique_ptr<PilotActivity> activity);
    // Drops the activity under way and lets go of the player's stick.
    void Idle();

    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    PilotControls controls_;
    std::unique_ptr<PilotActivity> current_;
};

}  // namespace app
