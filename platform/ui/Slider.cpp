#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace ui {

void Slider::SetValue(float value) {
    if (std::isnan(value)) {
        engine::Log::Error("Slider on '" + name() + "' refused a value that is not a number");
        return;
    }
    Store(value);
}

void Slider::SetMinValue(float minValue) {
    if (std::isnan(minValue)) return;
    minValue_ = minValue;
    Store(value_);
}

void Slider::SetMaxValue(float maxValue) {
    if (std::isnan(maxValue)) return;
    maxValue_ = maxValue;
    Store(value_);
}

void Slider::Store(float value) {
    // The ends may be set in either order while a scene is wired, so the
    // range is whatever lies between them.
    float low = std::min(minValue_, maxValue_);
    float high = std::max(minValue_, maxValue_);
    float clamped = std::clamp(value, low, high);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

}  // namespace ui
