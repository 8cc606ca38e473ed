#pragma once

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace ui {

// A label. Nothing is drawn, so the string and colour are all there is; what
// it says on screen is told to the engine's ui::Screen as it comes and
// changes.
class Text : public engine::Component {
  public:
    const std::string& text() const { return text_; }
    // Setting the text it already has changes nothing, so a counter set every
    // frame costs a comparison until it really changes.
    void SetText(std::string text);
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }

  protected:
    void OnEnable() override;

  private:
    std::string text_;
    glm::vec4 color_{1.f};
};

}  // namespace ui
