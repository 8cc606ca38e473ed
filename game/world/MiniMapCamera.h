#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The minimap's camera: stays above the player once every frame's movement is
// done, its rotation left as the scene set it.
class MiniMapCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;
    glm::vec3 offset{0.f, 50.f, 0.f};

  protected:
    void OnAfterFrame() override;
};
