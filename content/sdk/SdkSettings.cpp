#include "content/sdk/SdkSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/Log.h"
#include "sdk/Tallyra.h"
#include "sdk/config/TextResources.h"

namespace content::sdk {
namespace {

void Read(const nlohmann::json& section, const char* section_name, const char* key,
          std::string& into) {
    auto it = section.find(key);
    if (it == section.end()) {
        engine::Log::Error(std::string("settings: ") + section_name + "." + key + " is missing");
        return;
    }
    if (!it->is_string()) {
        engine::Log::Error(std::string("settings: ") + section_name + "." + key + " is not a text");
        return;
    }
    into = it->get<std::string>();
}

const nlohmann::json& Section(const nlohmann::json& doc, const char* name) {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_object()) {
        engine::Log::Error(std::string("settings: section ") + name + " is missing");
        return empty;
    }
    return *it;
}

// The app's resources first, so a test or a scenario can put its own text in
// place; the settings file of the assets folder when they have none.
std::optional<std::string> SettingsText() {
    if (TextResources* resources = TextResources::Current()) {
        if (auto text = resources->Load("settings")) return text;
    }
    std::ifstream file(content::AssetPath("settings.json"));
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

SdkSettings LoadSdkSettings() {
    SdkSettings out;
    auto text = SettingsText();
    if (!text) {
        engine::Log::Error("settings: the app's settings resource is missing; keys stay empty");
        return out;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error(
            "settings: the app's settings resource is not a JSON object; keys "
            "stay empty");
        return out;
    }
    const nlohmann::json& appsflyer = Section(doc, "appsflyer");
    Read(appsflyer, "appsflyer", "devKey", out.AppsFlyerID);
    Read(appsflyer, "appsflyer", "appId", out.ItunesID);

    const nlohmann::json& admob = Section(doc, "admob");
    Read(admob, "admob", "openAd", out.AdmobOpenAdID);
    Read(admob, "admob", "banner", out.AdmobBannerID);
    Read(admob, "admob", "mediumRectangle", out.AdmobBigBannerID);
    Read(admob, "admob", "interstitial", out.AdmobInterID);
    Read(admob, "admob", "rewardedVideo", out.AdmobRVideoID);
    Read(admob, "admob", "rewardedInterstitial", out.AdmobRVInterID);

    const nlohmann::json& max = Section(doc, "applovin");
    Read(max, "applovin", "openAd", out.ApplovinOpenAdID);
    Read(max, "applovin", "banner", out.ApplovinBannerUnitID);
    Read(max, "applovin", "mediumRectangle", out.ApplovinBigBannerUnitID);
    Read(max, "applovin", "interstitial", out.ApplovoinInterestitialUnitID);
    Read(max, "applovin", "interstitialWithoutAdmob", out.ApplovoinInterestitialUnitIDWithoutAdmob);
    Read(max, "applovin", "rewardedVideo", out.ApplovoinRewardedVideoUnitID);

    const nlohmann::json& links = Section(doc, "links");
    Read(links, "links", "store", out.StoreLink);
    Read(links, "links", "privacyPolicy", out.PrivacyPolicyLink);
    Read(links, "links", "moreGames", out.MoreGamesLink);
    return out;
}

void ApplyTo(const SdkSettings& s, Tallyra& sdk) {
    sdk.AppsFlyerID = s.AppsFlyerID;
    sdk.ItunesID = s.ItunesID;
    sdk.AdmobOpenAdID = s.AdmobOpenAdID;
    sdk.AdmobBannerID = s.AdmobBannerID;
    sdk.AdmobBigBannerID = s.AdmobBigBannerID;
    sdk.AdmobInterID = s.AdmobInterID;
    sdk.AdmobRVideoID = s.AdmobRVideoID;
    sdk.AdmobRVInterID = s.AdmobRVInterID;
    sdk.ApplovinOpenAdID = s.ApplovinOpenAdID;
    sdk.ApplovinBannerUnitID = s.ApplovinBannerUnitID;
    sdk.ApplovinBigBannerUnitID = s.ApplovinBigBannerUnitID;
    sdk.ApplovoinInterestitialUnitID = s.ApplovoinInterestitialUnitID;
    sdk.ApplovoinInterestitialUnitIDWithoutAdmob = s.ApplovoinInterestitialUnitIDWithoutAdmob;
    sdk.ApplovoinRewardedVideoUnitID = s.ApplovoinRewardedVideoUnitID;
}

}  // namespace content::sdk
