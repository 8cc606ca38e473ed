/*
 * Stores a canvas group's alpha; a refused value leaves the previous one in place.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace ui {

void CanvasGroup::SetAlpha(float alpha) {
    // Tested before the clamp, whose less-than comparisons are false for NaN and would let it
    // through.
    if (std::isnan(alpha)) {
        engine::Log::Error("CanvasGroup on '" + name() + "' refused an alpha that is not a number");
        return;
    }
    alpha_ = std::clamp(alpha, 0.f, 1.f);
}

}  // namespace ui
