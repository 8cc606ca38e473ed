#pragma once

namespace vendors::max {

// Where MAX anchors a banner on screen.
enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// Where MAX anchors an ad view (a medium rectangle); the same anchors as a
// banner, kept apart because MAX keeps the two apart.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// "TopRight", "BottomCenter", ...
const char* ToString(BannerPosition position);
const char* ToString(AdViewPosition position);

}  // namespace vendors::max
