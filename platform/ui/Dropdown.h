#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace ui {

// A choice among labelled options, by index.
class Dropdown : public engine::Component {
  public:
    std::vector<std::string> options;

    int value() const { return value_; }
    // Clamped to the options there are (0 when there are none); listeners
    // hear only real changes.
    void SetValue(int value);

    engine::Event<int> onValueChanged;

  private:
    int value_ = 0;
};

}  // namespace ui
