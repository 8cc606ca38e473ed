#include "platform/vendors/admob/AdSize.h"

namespace vendors::admob {

std::string AdSize::ToString() const {
    const std::string w = width_ == FullWidth ? "FULL_WIDTH" : std::to_string(width_);
    return w + "x" + std::to_string(height_);
}

}  // namespace vendors::admob
