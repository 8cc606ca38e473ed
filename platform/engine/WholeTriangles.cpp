/*
 * Copies an index list triple by triple, keeping those whose three indices all name a vertex.
 */
#include "platform/engine/WholeTriangles.h"

namespace engine {

std::vector<int> WholeTriangles(const std::vector<int>& indices, std::size_t vertexCount) {
    std::vector<int> kept;
    kept.reserve(indices.size() - indices.size() % 3);
    const auto inside = [vertexCount](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < vertexCount;
    };
    // With 7 indices, i takes 0 and 3, and the lone last index is dropped.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (inside(a) && inside(b) && inside(c)) kept.insert(kept.end(), {a, b, c});
    }
    return kept;
}

}  // namespace engine
