#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace packages {

// One blow, as a health component takes it. Scenes keep one per weapon and
// code overwrites what changes before each hit.
struct Damage {
    float damageValue = 0.f;
    engine::Ref<engine::GameObject> sender;
    glm::vec3 hitPoint{0.f};
    std::string damageType;
};

}  // namespace packages
