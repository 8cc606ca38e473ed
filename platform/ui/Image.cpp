/*
 * Guards the fill amount: NaN has to be turned away before the clamp, because std::clamp would
 * return it unchanged.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace ui {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        engine::Log::Error("Image on '" + name() + "' refused a fill amount that is not a number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

}  // namespace ui
