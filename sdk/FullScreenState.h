#pragma once

#include <string>

#include "platform/engine/Clock.h"
#include "sdk/TallyraPlaceholders.h"

// What the full-screen managers (interstitials, rewarded videos, rewarded
// interstitials, app-open ads) and the public calls share: the last request's
// placement of each format, whether one is on screen, and when the last one
// closed or paid, from which the interstitial spacing counts.
struct FullScreenState {
    TallyraPlaceholders Placeholder_RVInter = TallyraPlaceholders::Default;
    TallyraPlaceholders Placeholder_Inter = TallyraPlaceholders::Default;
    TallyraPlaceholders Placeholder_RV = TallyraPlaceholders::Default;
    TallyraPlaceholders Placeholder_OpenAd = TallyraPlaceholders::Default;
    std::string Inter_subPlaceholder = "Default";
    std::string RV_subPlaceholder = "Default";
    std::string RVInter_subPlaceholder = "Default";
    bool AdShowingAtTheMoment = false;
    engine::Clock::TimePoint lastAdShownTime;  // UTC; the SDK object sets it when built
};
