#pragma once

#include <string>

// The keys the app's settings give the SDK: AppsFlyer's developer key and app
// identifier, and the ad unit identifiers of both networks. Secrets: never
// compiled in and never logged.
struct VendorKeys {
    std::string AppsFlyerID;
    std::string ItunesID;
    std::string AdmobOpenAdID;
    std::string AdmobBannerID;
    std::string AdmobBigBannerID;
    std::string AdmobInterID;
    std::string AdmobRVideoID;
    std::string AdmobRVInterID;
    std::string ApplovinOpenAdID;
    std::string ApplovinBannerUnitID;
    std::string ApplovinBigBannerUnitID;
    std::string ApplovoinInterestitialUnitID;
    std::string ApplovoinInterestitialUnitIDWithoutAdmob;  // the second unit, for double ads
    std::string ApplovoinRewardedVideoUnitID;
};
