#include "platform/vendors/admob/AdSize.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace vendors::admob {

std::string AdSize::ToString() const {
    const std::string w = width_ == FullWidth ? "FULL_WIDTH" : std::to_string(width_);
    return w + "x" + std::to_string(height_);
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    if (width == FullWidth || width <= 0) {
        // The simulated screen gives pixels; a phone of this class draws
        // 2.625 pixels to the density-independent pixel.
        engine::Engine* engine = engine::Engine::CurrentOrNull();
        const int pixels = engine ? engine->device().screenWidth : 1080;
        width = static_cast<int>(std::lround(pixels / 2.625));
    }
    const int height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
    return {width, height};
}

}  // namespace vendors::admob
