/*
 * Turns a banner anchor into its fixed English name, which BannerView puts after the size in the
 * call it records.
 */
#include "platform/vendors/admob/AdPosition.h"

namespace vendors::admob {

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

}  // namespace vendors::admob
