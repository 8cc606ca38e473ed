#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/nav/NavMesh.h"

namespace app {

// Plays the player for a scenario, as a thumb on the touch controls would:
// the stick towards the next corner of a path, the attack key next to a
// victim, the vehicle key, the pedals and the wheel. It works in the frame's
// service stage, before the components read their input.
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
    enum class Mode { Idle, Walk, Attack, Drive, Enter, Ram, GoTo };

    void Tick();
    void TickWalk(engine::GameObject& player);
    bool TickWalkTo(engine::GameObject& player, float arrive);
    void TickAttack(engine::GameObject& player);
    void TickDrive(engine::GameObject& player);
    void TickEnter(engine::GameObject& player);
    void TickRam(engine::GameObject& player);
    void TickGoTo(engine::GameObject& player);
    bool DriveInto(engine::GameObject& vehicle, glm::vec3 goal, float arrive);
    bool SteerVehicle(engine::GameObject& vehicle, glm::vec3 goal, float arrive);
    // Lets go of the stick (or the wheel and the pedals).
    void Halt();
    engine::GameObject* NearestVictim(glm::vec3 at, bool police, float* distance) const;
    engine::GameObject* Vehicle(engine::GameObject& player) const;
    bool Steer(engine::GameObject& player, glm::vec3 goal, float arrive);
    void Idle();
    engine::GameObject* Player() const;

    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    Mode mode_ = Mode::Idle;
    glm::vec3 goal_{0.f};
    bool routeAsked_ = false;  // by the drive under way, for this vehicle
    engine::Ref<engine::GameObject> driven_;
    nav::NavMeshPath path_;
    std::size_t corner_ = 0;
    double nextPath_ = 0;
    bool police_ = false;
    engine::Ref<engine::GameObject> victim_;
    engine::Ref<engine::GameObject> door_;
    double until_ = 0;
    bool rammed_ = false;
    long long releaseKeyAt_ = -1;
    std::string releaseKey_;
    engine::Ref<engine::GameObject> place_;
    std::string placeName_;
    float arrive_ = 1.f;
    float zoneReach_ = 0.f;  // half the trigger volume gone to, at the wheel
    std::function<void()> arrived_;
    // A drive to a place: along the lanes first when it is far, then
    // straight at it.
    enum class Leg { None, Lanes, Straight };
    Leg leg_ = Leg::None;
};

}  // namespace app
