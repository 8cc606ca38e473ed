/*
 * Stores each axis value under its name, limited as it is written.
 */
#include "platform/packages/VirtualAxes.h"

#include <algorithm>
#include <cmath>

namespace packages {

void VirtualAxes::SetAxis(const std::string& name, float value) {
    // std::clamp would pass NaN through, so it is replaced first.
    axes_[name] = std::isnan(value) ? 0.f : std::clamp(value, -1.f, 1.f);
}

float VirtualAxes::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

}  // namespace packages
