#pragma once

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

struct CityValues;
struct CityData;

// Whose a vehicle is. The city's own (traffic, parked) go back under the
// pool root when wrecked; a mission's vehicle stays with its mission: wrecked
// with no one on it, it leaves its wreck and stands switched off where it
// was, for the mission to bring back.
enum class VehicleOwner { City, Mission };

// A car or bike of the city: Bullet raycast vehicle, AI driver (status 2
// drives the lanes with a pooled driver on the seat; 0 stands parked and
// empty), the game's car or bike components with the get-in trigger, the
// return-to-pool component (the city's own only) and the ramming damage.
engine::GameObject* BuildCar(engine::Engine& engine, engine::GameObject* parent, const char* name,
                             glm::vec3 position, float heading, const CityValues& values,
                             bool aiDriving, VehicleOwner owner = VehicleOwner::City);
engine::GameObject* BuildBike(engine::Engine& engine, engine::GameObject* parent, const char* name,
                              glm::vec3 position, float heading, const CityValues& values,
                              bool aiDriving, VehicleOwner owner = VehicleOwner::City);

// The lanes of the city file into the lane network: each lane leads on to
// every lane leaving its end junction except the way back.
void BuildCityLanes(engine::Engine& engine, const CityData& city);

}  // namespace content
