#pragma once

#include "platform/engine/Component.h"

namespace ui {

// The root of a piece of UI. Its only state is the component's own enabled
// flag: a disabled canvas is how screens hide without losing their layout.
class Canvas : public engine::Component {
  public:
    ~Canvas() override;
};

}  // namespace ui
