#pragma once

// GLM's vectors and quaternions to Bullet's and back, for the physics layer
// and the packages built on it.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace physics {

inline btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat Glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace physics
