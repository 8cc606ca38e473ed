#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The triangles of an index list that can be drawn from `vertexCount`
// vertices, three indices each, in their order: a triangle with an index
// outside the vertices, and a trailing partial triangle, are dropped, so
// whoever hands the list on (to Bullet, to Recast) never reads past the
// vertices.
std::vector<int> WholeTriangles(const std::vector<int>& indices, std::size_t vertexCount);

}  // namespace engine
