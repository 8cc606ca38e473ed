#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletMath.h"

namespace physics {

void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() {
    glm::vec3 half = glm::max(size_ * 0.5f, glm::vec3(0.005f));
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // Bullet's margin sits inside the box; a thin box keeps a thin margin.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return box;
}

}  // namespace physics
