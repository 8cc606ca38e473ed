#pragma once

#include <memory>
#include <string>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

struct CityData;

// The walkable triangles of the city file, as the nav mesh takes them.
nav::NavGeometry CityNavGeometry(const CityData& city);
// Voxels coarse enough for a square kilometre to bake quickly, fine enough
// for sidewalks 4 m wide.
nav::NavMeshSettings CityNavSettings();

// The city's nav mesh, shared by every engine of the process (a test run
// loads the city many times): the file the build baked and ships beside the
// assets (BesideAssetsPath) or the one kept in the user's cache folder when
// its hashes match the city and settings, else baked once and written to the
// cache; none, logged, when it cannot be baked. `shippedBytes`: the shipped
// file as the run's check read it (RunAssets); null: the file is read.
std::shared_ptr<nav::NavMesh> CityNavMesh(const CityData& city,
                                          const std::string* shippedBytes = nullptr);

// The static city: the ground, the buildings as box colliders, the ramps and
// the water volumes with their respawners. Each stands at the root of the
// scene: the physics world places every static collider again before each
// query, and a root object's pose costs nothing to work out.
void BuildCityGeometry(engine::Engine& engine, engine::GameObject* root, const CityData& city);

}  // namespace content
