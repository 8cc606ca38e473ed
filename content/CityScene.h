#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class UiManager;

namespace content {

struct CityData;

// The city's objects in the gameplay scene, under its city root (which stays
// off until the controller scene's player and managers are there): the HUD,
// the wanted level and police, the pedestrian budget and spawner, traffic and
// vehicles, the helicopter, the minimap camera and the water. Returns the HUD,
// none when there is no city to build.
UiManager* BuildCityWorld(engine::Engine& engine, engine::GameObject* cityRoot);

// What the city adds to the controller scene: the pools of every key and the
// player's parts for walking, fighting and driving.
void BuildCityController(engine::Engine& engine, engine::GameObject* player);
void BuildCityPools(engine::Engine& engine);
// The traffic package's vehicles that are taken by swapping them for a
// drivable twin, with their managers and the HUD's get-in/out button.
void BuildTrafficSwaps(engine::Engine& engine, engine::GameObject* root, const CityData& city,
                       UiManager* hud);

}  // namespace content
