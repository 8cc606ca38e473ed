#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace media {

// Triangles in an object's own frame, shared by every renderer that shows
// the same model.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// Shows a model. Nothing is drawn; the mesh is there for whoever needs the
// shape (a mesh collider made on the same object takes it).
class MeshRenderer : public engine::Component {
  public:
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace media
