/*
 * Stores the chosen index before telling listeners, so a handler that reads value() sees the new
 * one.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace ui {

void Dropdown::SetValue(int value) {
    int last = std::max(0, static_cast<int>(options.size()) - 1);
    int clamped = std::clamp(value, 0, last);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

}  // namespace ui
