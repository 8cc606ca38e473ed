#pragma once

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace ui {

// A label. Nothing is drawn, so the string and colour are all there is.
class Text : public engine::Component {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }

  private:
    std::string text_;
    glm::vec4 color_{1.f};
};

}  // namespace ui
