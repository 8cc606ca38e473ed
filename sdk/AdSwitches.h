#pragma once

#include <cstdint>

// The SDK switches copied from the ads configuration's `Configs` section,
// first from the app's own document and again after remote configuration.
// The values here are the construction values; the start step overwrites
// some of them before the first ad is asked for.
struct AdSwitches {
    bool EnableLogs = true;
    bool DoubleBannerAds = true;  // only answered to the game, nothing in the SDK acts on it
    bool EnableNoInternetCheck = false;
    bool EnableQualityControl = false;
    std::int32_t adTimerInter = 0;  // seconds between interstitials
    bool enableFirebaseLogs = true;
    std::int32_t UserReviewLevelNo = 3;
    float maxWaitToShowOpenAd = 10.f;  // seconds
    bool isTestModeEnabled = false;
    bool EnableForceUpdate = true;
    bool EnableAdBreak = false;
    std::int32_t AdBreakTimer = 60;  // seconds
    bool byPassCutomRateUsDialog = false;
    bool LogAFExtraEvents = false;
};
