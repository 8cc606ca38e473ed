#pragma once

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace ui {

// A sprite on screen: which sprite, its tint (alpha included) and, for
// progress bars and cooldown rings, how much of it is filled.
class Image : public engine::Component {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a NaN is refused.
    void SetFillAmount(float amount);
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }

  private:
    std::string sprite_;
    glm::vec4 color_{1.f};
    float fillAmount_ = 1.f;
    Type type_ = Type::Simple;
};

}  // namespace ui
