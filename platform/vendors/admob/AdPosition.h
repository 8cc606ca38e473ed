#pragma once

namespace vendors::admob {

// Where AdMob anchors a banner view on screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// "Top", "TopRight", ...
const char* ToString(AdPosition position);

}  // namespace vendors::admob
