#include "content/sdk/SdkSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "sdk/Tallyra.h"
#include "sdk/config/TextResources.h"

namespace content::sdk {
namespace {

// One key of a section. A key the resource lacks, or one that is not a text,
// is logged and stays empty; every key is read on its own, so one bad key
// does not hide the next.
// Returns the problem, "settings: ..." (logged too when `log`); empty when
// the key reads.
std::string Read(const nlohmann::json& doc, const char* section, const char* key, std::string& into,
                 bool log = true) {
    std::string problem;
    const engine::JsonField root(doc, problem);
    if (const std::optional<engine::JsonField> part = root.At(section)) {
        if (const std::optional<engine::JsonField> field = part->At(key)) {
            if (std::optional<std::string> text = field->String()) into = std::move(*text);
        }
    }
    if (problem.empty()) return {};
    if (log) engine::Log::Error("settings: " + problem);
    return "settings: " + problem;
}

// The app's resources first, so a test or a scenario can put its own text in
// place; the settings file of the assets folder when they have none.
std::optional<std::string> SettingsText() {
    if (TextResources* resources = TextResources::Current()) {
        if (auto text = resources->Load("settings")) return text;
    }
    return TextResources::LoadFrom(content::AssetsDir(), "settings");
}

}  // namespace

namespace {

constexpr const char* kMissing = "settings: the app's settings resource is missing";
constexpr const char* kNotAnObject = "settings: the app's settings resource is not a JSON object";

// Reads the whole resource, or logs why not and gives none. `text` is the
// resource as found; none when it is missing.
std::optional<nlohmann::json> SettingsDocument(const std::optional<std::string>& text,
                                               std::string* problem = nullptr) {
    if (!text) {
        if (problem) *problem = kMissing;
        if (!problem) engine::Log::Error(std::string(kMissing) + "; keys stay empty");
        return std::nullopt;
    }
    nlohmann::json doc = engine::ParseJson(*text).value_or(nullptr);
    if (!doc.is_object()) {
        if (problem) *problem = kNotAnObject;
        if (!problem) engine::Log::Error(std::string(kNotAnObject) + "; keys stay empty");
        return std::nullopt;
    }
    return doc;
}

// Where each key of the resource goes on the SDK object.
struct SdkKey {
    const char* section;
    const char* key;
    std::string VendorKeys::*field;
};

constexpr SdkKey kSdkKeys[] = {
    {"appsflyer", "devKey", &VendorKeys::AppsFlyerID},
    {"appsflyer", "appId", &VendorKeys::ItunesID},
    {"admob", "openAd", &VendorKeys::AdmobOpenAdID},
    {"admob", "banner", &VendorKeys::AdmobBannerID},
    {"admob", "mediumRectangle", &VendorKeys::AdmobBigBannerID},
    {"admob", "interstitial", &VendorKeys::AdmobInterID},
    {"admob", "rewardedVideo", &VendorKeys::AdmobRVideoID},
    {"admob", "rewardedInterstitial", &VendorKeys::AdmobRVInterID},
    {"applovin", "openAd", &VendorKeys::ApplovinOpenAdID},
    {"applovin", "banner", &VendorKeys::ApplovinBannerUnitID},
    {"applovin", "mediumRectangle", &VendorKeys::ApplovinBigBannerUnitID},
    {"applovin", "interstitial", &VendorKeys::ApplovoinInterestitialUnitID},
    {"applovin", "interstitialWithoutAdmob", &VendorKeys::ApplovoinInterestitialUnitIDWithoutAdmob},
    {"applovin", "rewardedVideo", &VendorKeys::ApplovoinRewardedVideoUnitID},
};

// Where each key of the resource's "links" goes on the menu's links.
struct LinkKey {
    const char* key;
    std::string MenuLinks::*field;
};

constexpr LinkKey kLinkKeys[] = {
    {"store", &MenuLinks::StoreLink},
    {"privacyPolicy", &MenuLinks::PrivacyPolicyLink},
    {"moreGames", &MenuLinks::MoreGamesLink},
};

}  // namespace

void ApplySdkSettings(Tallyra& sdk) {
    auto doc = SettingsDocument(SettingsText());
    if (!doc) return;
    for (const SdkKey& k : kSdkKeys) Read(*doc, k.section, k.key, sdk.keys.*k.field);
}

MenuLinks LoadMenuLinks() {
    MenuLinks out;
    auto doc = SettingsDocument(SettingsText());
    if (!doc) return out;
    for (const LinkKey& k : kLinkKeys) Read(*doc, "links", k.key, out.*k.field);
    return out;
}

std::string SdkSettingsProblem(std::optional<std::string>* read) {
    std::optional<std::string> text = SettingsText();
    if (read) *read = text;
    std::string problem;
    const std::optional<nlohmann::json> doc = SettingsDocument(text, &problem);
    if (!doc) return problem;
    std::string ignored;
    for (const SdkKey& k : kSdkKeys) {
        if (std::string bad = Read(*doc, k.section, k.key, ignored, false); !bad.empty())
            return bad;
    }
    for (const LinkKey& k : kLinkKeys) {
        if (std::string bad = Read(*doc, "links", k.key, ignored, false); !bad.empty()) return bad;
    }
    return Read(*doc, "admob", "native", ignored, false);
}

std::string LoadNativeAdUnit() {
    std::string unit;
    auto doc = SettingsDocument(SettingsText());
    if (!doc) return unit;
    Read(*doc, "admob", "native", unit);
    return unit;
}

}  // namespace content::sdk
