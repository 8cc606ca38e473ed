#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace engine {

// Triangles in an object's own frame, shared by every component that holds
// the same model.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// What gives an object its model's shape. Whoever needs the shape (a mesh
// collider made on the same object) asks for this, not for the renderer
// that shows the model, so colliders need nothing of the media layer.
class MeshHolder : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
