#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace nav {

// Walkable triangles in world space: the surfaces characters on foot may
// stand on (streets, sidewalks, ramps). Anything steeper than the agent's
// slope limit is left out of the mesh even when given here.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle

    // A flat rectangle from min to max (x and z) at height y, facing up.
    void AddQuad(glm::vec2 min, glm::vec2 max, float y);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    std::size_t triangleCount() const { return indices.size() / 3; }
    // Identifies the geometry, so a baked mesh can be checked against the
    // city it was baked from.
    std::uint64_t Hash() const;
};

}  // namespace nav
