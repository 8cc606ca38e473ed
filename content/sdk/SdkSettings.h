#pragma once

#include <optional>
#include <string>

class Tallyra;

namespace content::sdk {

// The app's "settings" text resource holds the keys and identifiers of the
// outside services (AppsFlyer developer key and app id, both networks' ad
// units) and the main menu's links. They are read at run time, so no build
// carries them in its code, and none is ever written to the log: a missing or
// malformed resource, or a member of the wrong kind, is logged by name and
// leaves that value empty; nothing throws.

// Puts the keys and ad unit identifiers on the SDK object.
void ApplySdkSettings(Tallyra& sdk);

struct MenuLinks {
    std::string StoreLink;
    std::string PrivacyPolicyLink;
    std::string MoreGamesLink;
};
MenuLinks LoadMenuLinks();

// The AdMob unit of the main menu's native ad.
std::string LoadNativeAdUnit();

// The first problem of the resource, as the readers above would log it
// ("settings: ..."); empty when every key reads. Logs nothing. The text it
// read goes to `read` (none when the resource is missing), for a run to hand
// to its engine, whose readers then take that text and read no file.
std::string SdkSettingsProblem(std::optional<std::string>* read = nullptr);

}  // namespace content::sdk
