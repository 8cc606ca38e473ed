#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace ui {

// A value inside a range. The value never leaves the range, whichever end
// moves, and listeners hear only real changes.
class Slider : public engine::Component {
  public:
    float value() const { return value_; }
    // Clamped into the range; NaN is refused.
    void SetValue(float value);
    float minValue() const { return minValue_; }
    void SetMinValue(float minValue);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float maxValue);

    engine::Event<float> onValueChanged;

  private:
    void Store(float value);

    float value_ = 0.f;
    float minValue_ = 0.f;
    float maxValue_ = 1.f;
};

}  // namespace ui
