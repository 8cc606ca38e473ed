#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace ui {

// The size of a UI rectangle, as its layout sees it; bars that grow and
// panels that slide open tween it.
class RectSize : public engine::Component {
  public:
    glm::vec2 sizeDelta() const { return size_; }
    void SetSizeDelta(glm::vec2 size) { size_ = size; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }

  private:
    glm::vec2 size_{100.f, 100.f};
};

}  // namespace ui
