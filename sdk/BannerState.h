#pragma once

#include <string>

#include "sdk/TallyraPlaceholders.h"

namespace vendors::admob {
enum class AdPosition;
}
namespace vendors::max {
enum class BannerPosition;
}

// What the banner managers, the open-ad manager and the public banner calls
// share about the banner and the medium rectangle: the last request, what is
// on screen, and the hide and re-show flags that carry across their answers.
struct BannerState {
    TallyraPlaceholders Placeholder_Banner = TallyraPlaceholders::Default;
    TallyraPlaceholders Placeholder_BigBanner = TallyraPlaceholders::Default;
    std::string banner_subPlaceholder = "Default";
    std::string Bigbanner_subPlaceholder = "Default";
    // The expandable flag of the last banner request, reused when the banner
    // is shown again at initialisation or after an app-open ad.
    bool mBannerExpandable = false;
    bool isBannerClicked = false;
    bool bannerCalledBeforeInit = false;
    // A hide asked for before the banner finished loading: it is hidden on arrival.
    bool bannerHideCallSent = false;
    bool bigBannerHideCallSent = false;
    bool bannerBeingShown = false;
    bool BigbannerBeingShown = false;
    // Hidden by the open-ad manager for an app-open ad, to be shown again after it.
    bool OpenAdCheck_BannerBeingShown = false;
    bool OpenAdCheck_BigBannerBeingShown = false;
    // The positions initialisation hands to the banner managers, kept here too
    // so a scene without one of the managers still shows the banner at
    // initialisation where the game asked for it.
    vendors::admob::AdPosition currentAdmobBannerPosition{};
    vendors::max::BannerPosition currentMaxBannerPosition{};
};
