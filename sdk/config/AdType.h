#pragma once

#include <cstdint>

// The settings of one ad format in one section of the ads configuration;
// in the switch section it also carries the SDK-wide switches. A member the
// document leaves out keeps the value given here.
struct AdType {
    // Network codes as the document writes them.
    static constexpr std::int32_t NetworkNone = 0;
    static constexpr std::int32_t NetworkMax = 1;
    static constexpr std::int32_t NetworkAdmob = 2;
    // Only meaningful in a placement's Inter: the second MAX interstitial
    // unit, the one that follows the first for double ads.
    static constexpr std::int32_t NetworkMaxSecondInter = 3;

    // Which network a reader ends up on. Every reader has its own rule for
    // codes it does not expect, so the choice is made here, once per reader.
    enum class AdNetwork { AppLovinMax, AppLovinMaxSecondUnit, AdMob };

    bool Enabled = false;
    std::int32_t Network = NetworkNone;
    bool DoubleAds = false;
    bool Adaptive = false;
    bool ExpandableBanner = false;
    std::int32_t StartFromSession = 0;
    bool ShowOnLaunch = false;
    bool ShowOnResume = false;
    bool PreLoadOpenAd = false;
    std::int32_t LaunchOpenAdSessionNumber = 0;
    std::int32_t ResumeOpenAdSessionNumber = 0;
    bool SDKEnableLogs = true;
    bool SDKDoubleBannerAds = true;
    bool SDKEnableQualityControl = false;
    std::int32_t SDK_adTimerInter = 30;  // seconds
    bool SDKEnableFirebaseLogs = true;
    std::int32_t SDKmaxWaitToShowOpenAd = 7;  // seconds
    std::int32_t UserReviewLevelNo = 7;
    bool SDKTestMode = false;
    bool SDKEnableNoInternetCheck = false;
    bool SDKEnableInAppReview = false;
    std::int32_t ReviewDialogType = 2;
    bool EnableNativeAds = false;
    bool DisableSDKOnLowMemory = false;
    bool SendRevDataToBB = false;
    bool EnableQualityAdjuster = false;
    bool LogAdRequests = false;
    bool LogBannerAdData = false;
    bool SDKEnableAdBreak = false;
    std::int32_t SDKAdBreakTimer = 90;  // seconds
    bool byPassCutomRateUsDialog = true;
    bool ScreenNeverSleep = true;
    bool SDKEnableForceUpdate = true;
    std::int32_t SDKAdsCounterForTracking = 3;  // carried, read by nothing
    bool LogAFExtraEvents = false;

    // A placement's Inter: 2 AdMob, 3 the second MAX unit, anything else the
    // first MAX unit.
    AdNetwork interNetwork() const {
        if (Network == NetworkAdmob) return AdNetwork::AdMob;
        if (Network == NetworkMaxSecondInter) return AdNetwork::AppLovinMaxSecondUnit;
        return AdNetwork::AppLovinMax;
    }
    // A placement's RV, and the banner section's SimpleBanner and MedRect:
    // 2 AdMob, anything else MAX.
    AdNetwork rewardedNetwork() const {
        return Network == NetworkAdmob ? AdNetwork::AdMob : AdNetwork::AppLovinMax;
    }
    AdNetwork bannerNetwork() const { return rewardedNetwork(); }
    // The app-open section's OpenAd: 1 MAX, anything else AdMob.
    AdNetwork openAdNetwork() const {
        return Network == NetworkMax ? AdNetwork::AppLovinMax : AdNetwork::AdMob;
    }
    // The rewarded-interstitial section's RVInter: only 2 runs an AdMob
    // rewarded interstitial; anything else makes the request a rewarded video.
    bool rvInterOnAdmob() const { return Network == NetworkAdmob; }
};
