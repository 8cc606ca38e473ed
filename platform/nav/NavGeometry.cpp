/*
 * Collects walkable triangles into shared vertex and index lists and fingerprints them. Each add
 * appends its own vertices and offsets its indices by the old vertex count, so corners common to
 * two shapes are stored twice, and the hash depends on the order of adding.
 */
#include "platform/nav/NavGeometry.h"

#include <bit>

namespace nav {

void NavGeometry::AddQuad(glm::vec2 min, glm::vec2 max, float y) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({min.x, y, min.y});
    vertices.push_back({max.x, y, min.y});
    vertices.push_back({max.x, y, max.y});
    vertices.push_back({min.x, y, max.y});
    // Counter-clockwise seen from above, so the normal points up.
    indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void NavGeometry::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

std::uint64_t NavGeometry::Hash() const {
    // FNV-1a over the exact bits of every coordinate and index.
    std::uint64_t h = 1469598103934665603ull;
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order.
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // The count marks where the vertices end and the indices begin in the hashed stream.
    mix(static_cast<std::uint32_t>(vertices.size()));
    for (const glm::vec3& v : vertices) {
        mix(std::bit_cast<std::uint32_t>(v.x));
        mix(std::bit_cast<std::uint32_t>(v.y));
        mix(std::bit_cast<std::uint32_t>(v.z));
    }
    mix(static_cast<std::uint32_t>(indices.size()));
    for (int i : indices) mix(static_cast<std::uint32_t>(i));
    return h;
}

}  // namespace nav
