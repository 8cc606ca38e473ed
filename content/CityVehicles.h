#pragma once

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

struct CityValues;
struct CityData;

// A car or bike of the city: Bullet raycast vehicle, AI driver (status 2
// drives the lanes with a pooled driver on the seat; 0 stands parked and
// empty), the game's car or bike components with the get-in trigger, the
// return-to-pool component and the ramming damage.
engine::GameObject* BuildCar(engine::Engine& engine, engine::GameObject* parent, const char* name,
                             glm::vec3 position, float heading, const CityValues& values,
                             bool aiDriving);
engine::GameObject* BuildBike(engine::Engine& engine, engine::GameObject* parent, const char* name,
                              glm::vec3 position, float heading, const CityValues& values,
                              bool aiDriving);

// The lanes of the city file into the lane network: each lane leads on to
// every lane leaving its end junction except the way back.
void BuildCityLanes(engine::Engine& engine, const CityData& city);

}  // namespace content
