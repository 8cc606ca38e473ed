#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace nav {

// How the mesh is cut from the geometry; the defaults suit a person on foot.
struct NavMeshSettings {
    float cellSize = 0.3f;    // metres across a voxel
    float cellHeight = 0.2f;  // metres up a voxel
    float agentHeight = 2.f;
    float agentRadius = 0.4f;  // the mesh keeps this far from walls and edges
    float agentMaxClimb = 0.5f;
    float agentMaxSlope = 45.f;  // degrees
    int tileSize = 96;           // voxels along a tile's side
    float regionMinSize = 8.f;   // voxels (square root of the area)
    float regionMergeSize = 20.f;
    float edgeMaxLength = 12.f;        // metres
    float edgeMaxError = 1.3f;         // voxels
    float detailSampleDistance = 6.f;  // voxels
    float detailSampleMaxError = 1.f;  // voxels

    std::uint64_t Hash() const;
};

struct NavMeshHit {
    glm::vec3 position{0.f};
    float distance = 0.f;
};

enum class PathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<glm::vec3> corners;  // from the start to the (reachable) end
    PathStatus status = PathStatus::Invalid;
    float Length() const;
};

// A Detour navigation mesh built with Recast from walkable triangles, in
// square tiles, with a query object for the nearest walkable point and paths
// on foot.
class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Null, with the reason in error, when the geometry holds nothing
    // walkable or Recast fails.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                          const NavMeshSettings& settings,
                                          std::string* error = nullptr);
    // The baked form: the geometry's and settings' hashes and every tile.
    std::vector<std::uint8_t> Save() const;
    // Null, with the reason in error, for a damaged file or one baked from
    // other geometry or settings than those given.
    static std::unique_ptr<NavMesh> Load(std::span<const std::uint8_t> bytes,
                                         std::uint64_t geometryHash, std::uint64_t settingsHash,
                                         std::string* error = nullptr);

    // The walkable point nearest to source within maxDistance (3D).
    bool SamplePosition(glm::vec3 source, float maxDistance, NavMeshHit& hit) const;
    // Corners of the shortest path on foot from the walkable point nearest to
    // from to the one nearest to to. When to cannot be reached the path ends
    // as close to it as the mesh allows and is Partial.
    bool CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const;

    int tileCount() const { return tiles_; }
    int polygonCount() const { return polys_; }
    std::uint64_t geometryHash() const { return geometryHash_; }
    std::uint64_t settingsHash() const { return settingsHash_; }
    glm::vec3 boundsMin() const { return bmin_; }
    glm::vec3 boundsMax() const { return bmax_; }

  private:
    friend class NavMeshBuilder;
    friend class NavMeshFile;

    // Detour's default 32-bit references share 22 bits between tiles and
    // polygons (the rest is the salt).
    static constexpr int kRefBits = 22;
    // The bits that count to n.
    static int BitsFor(int n);

    NavMesh();
    bool InitQuery();

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int tiles_ = 0;
    int polys_ = 0;
    std::uint64_t geometryHash_ = 0;
    std::uint64_t settingsHash_ = 0;
    glm::vec3 bmin_{0.f}, bmax_{0.f};
    float extentUp_ = 4.f;  // how far above or below a point a path end may snap
};

}  // namespace nav
