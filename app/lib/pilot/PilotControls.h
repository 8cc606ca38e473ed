#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

// The touch controls under the pilot's thumb (the stick or the wheel and the
// pedals, the keys) and what it looks at to play them: the player, the
// vehicle he sits in, who stands nearest.
class PilotControls {
  public:
    explicit PilotControls(engine::Engine& engine);

    engine::Engine& engine() const { return engine_; }
    engine::GameObject* Player() const;
    // The vehicle the player sits in, if any.
    engine::GameObject* Vehicle(engine::GameObject& player) const;
    // The nearest living police unit (or pedestrian) and how far it is.
    engine::GameObject* NearestVictim(glm::vec3 at, bool police, float* distance) const;

    // On foot: the stick towards `goal`, the run key held; true (the stick
    // let go) once within `arrive` metres.
    bool Steer(engine::GameObject& player, glm::vec3 goal, float arrive);
    // At the wheel, the same.
    bool SteerVehicle(engine::GameObject& vehicle, glm::vec3 goal, float arrive);
    // Lets go of the stick (or the wheel and the pedals).
    void Halt();
    void SetAxis(const std::string& axis, float value);
    void SetKey(const std::string& key, bool down);
    bool GetKey(const std::string& key) const;
    // A key down for one frame.
    void PressKey(const std::string& key);
    // A key pressed is still down, to be let go next frame.
    bool KeyPressed() const { return releaseKeyAt_ >= 0; }
    // Each frame first: lets go of the key pressed the frame before.
    void ReleasePressedKey();

  private:
    engine::Engine& engine_;
    long long releaseKeyAt_ = -1;
    std::string releaseKey_;
};

// The wheel that turns the vehicle towards `goal`, full lock past a
// half-right angle either way.
float WheelTowards(const engine::GameObject& vehicle, glm::vec3 goal);
// A point as the pilot's lines give it: "X Z", in whole metres.
std::string Where(glm::vec3 p);

}  // namespace app
