#pragma once

#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace physics {

// Triangles in the object's frame; without any of its own it takes the mesh
// its object holds (the renderer's). A static mesh collides as its triangles;
// on a moving body (or when convex is set) it collides as their convex hull,
// which is what Bullet can test between two moving shapes.
class MeshCollider : public Collider {
  public:
    MeshCollider();
    MeshCollider(std::vector<glm::vec3> vertices, std::vector<int> indices);
    ~MeshCollider() override;

    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
};

}  // namespace physics
