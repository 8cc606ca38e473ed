#pragma once

#include <string>

class Tallyra;

namespace content::sdk {

// The SDK object's identifiers and keys: both networks' ad units, the
// AppsFlyer developer key and app id. They come from the app's "settings"
// text resource at run time, so no build carries them in its code; none of
// them is ever written to the log.
struct SdkSettings {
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
    std::string ApplovoinInterestitialUnitIDWithoutAdmob;
    std::string ApplovoinRewardedVideoUnitID;

    // The main menu's links.
    std::string StoreLink;
    std::string PrivacyPolicyLink;
    std::string MoreGamesLink;
};

// Reads the "settings" resource. A missing or malformed resource, or a member
// of the wrong kind, is logged by name (never by value) and leaves that value
// empty; it never throws.
SdkSettings LoadSdkSettings();

void ApplyTo(const SdkSettings& settings, Tallyra& sdk);

}  // namespace content::sdk
