/*
 * Gives the anchor names of banners and ad views as text, through one template that serves both
 * enums.
 */
#include "platform/vendors/max/BannerPosition.h"

namespace vendors::max {

namespace {

// Works for an enum that has all nine of these anchors, so an anchor added to one enum needs its
// own handling. A value outside the enum gives "Unknown".
template <class P>
const char* Name(P position) {
    switch (position) {
        case P::TopLeft:
            return "TopLeft";
        case P::TopCenter:
            return "TopCenter";
        case P::TopRight:
            return "TopRight";
        case P::Centered:
            return "Centered";
        case P::CenterLeft:
            return "CenterLeft";
        case P::CenterRight:
            return "CenterRight";
        case P::BottomLeft:
            return "BottomLeft";
        case P::BottomCenter:
            return "BottomCenter";
        case P::BottomRight:
            return "BottomRight";
    }
    return "Unknown";
}

}  // namespace

const char* ToString(BannerPosition position) {
    return Name(position);
}

const char* ToString(AdViewPosition position) {
    return Name(position);
}

}  // namespace vendors::max
