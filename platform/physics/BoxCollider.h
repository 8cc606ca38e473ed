/*
 * A box collider that stores full edge lengths and gives Bullet half of each when its shape is
 * built.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace physics {

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(glm::vec3 size = glm::vec3(1.f)) : size_(size) {}
    // Full edge lengths, metres.
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 size);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;

  private:
    glm::vec3 size_;
};

}  // namespace physics
