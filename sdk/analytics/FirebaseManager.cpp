/*
 * Takes the game's level, ad, power-up and free-form reports and fans them out: to ByteBrewHelper
 * while one is registered, to AppsFlyer for levels, and to Firebase Analytics. The copies go out
 * before the checks on Firebase itself, so Firebase being switched off or not ready does not hold
 * them back. logLevelProgression stores the level that later ad and power-up events carry, so it
 * has to come before them. Paid ads also feed the user's LTV through the SDK object. The ToString
 * overloads at the end supply event names and parameter texts, here and in ByteBrewHelper.
 */
#include "sdk/analytics/FirebaseManager.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/vendors/firebase/Analytics.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/PlaceholderReader.h"

using vendors::firebase::Parameter;

// One manager per engine: a run is one engine, and a test's fresh engine gets
// a fresh manager instead of the previous test's state.
struct FirebaseManagerHome : engine::EngineService {
    explicit FirebaseManagerHome(engine::Engine&) {}
    // Held by value, so the manager is built and destroyed together with this service.
    FirebaseManager manager;
};

namespace {

vendors::firebase::Analytics& FirebaseAnalytics() {
    return engine::Engine::Current().Service<vendors::firebase::Analytics>();
}

}  // namespace

// The SDK object's switches as this manager reads them; without an SDK object
// the construction values apply.
bool FirebaseManager::FirebaseLogsEnabled() const {
    Tallyra* sdk = sdk_.get();
    return sdk ? sdk->switches.enableFirebaseLogs : true;
}

// Adjacent literals are joined into one string with nothing between them, so each piece has to
// bring its own comma, and the last one closes both the inner and the outer object. A lost comma
// would still compile but would no longer be valid JSON.
const char* const FirebaseManager::kDefaultLTVjson =
    R"({"ltvjson":{"AdLTV_OneDay_Top10Percent":0.035131999931763858,)"
    R"("AdLTV_OneDay_Top20Percent":0.013849999872036278,)"
    R"("AdLTV_OneDay_Top30Percent":0.0071549999993294477,)"
    R"("AdLTV_OneDay_Top40Percent":0.0039739999629091471,)"
    R"("AdLTV_OneDay_Top50Percent":0.0024639999028295279}})";

FirebaseManager::FirebaseManager() : LTVjson(kDefaultLTVjson) {}

// AdMob counts in millionths of the currency unit: 2500 gives 0.0025 and 2500000 gives 2.5. The
// division is done in float, so small amounts do not fall to zero as they would with integers. A
// float holds whole numbers exactly only up to 16777216, so larger amounts may be rounded
// slightly.
float FirebaseManager::AdmobRevenue(const vendors::admob::AdValue& value) {
    return static_cast<float>(value.Value) / 1000000.0f;
}

// Returns nullptr when no engine is current, so callers have to check. The pointer leads into a
// service of the current engine and must not be carried over to another one.
FirebaseManager* FirebaseManager::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    return &e->Service<FirebaseManagerHome>().manager;
}

// Prefers the SDK object's log; without one the line goes to the engine's log with a prefix, so
// messages are not lost while the SDK object is absent.
void FirebaseManager::log(const std::string& msg) {
    if (Tallyra* sdk = sdk_.get()) {
        sdk->log(msg);
        return;
    }
    engine::Log::Debug("Tallyra: " + msg);
}

// True tells the caller to stop, and the reason has then been logged. Level, power-up and
// single-parameter events ask this; the ad reports and logEvent do not.
bool FirebaseManager::DeviceHeldBackAsPoor() {
    if (!AdManagerRules::PoorDeviceGateApplies(*this)) return false;
    log("Device Quality Poor : SDK Working Stopped.");
    return true;
}

// Stores the level, then tells AppsFlyer, ByteBrew and Firebase in that order. A device held back
// as poor leaves before all of it, so the stored level also keeps its earlier values there.
void FirebaseManager::logLevelProgression(LevelStatus levelStatus, LevelType levelType,
                                          int LevelNumber, LevelFailReason levelFailReason) {
    try {
        if (DeviceHeldBackAsPoor()) return;
        log(std::string("ProgressionEvent::") + ToString(levelStatus) + ":" + ToString(levelType) +
            ":" + std::to_string(LevelNumber) + ": " + ToString(levelFailReason));
        // Set before any service is told, because ad and power-up events take their level from
        // these fields, also when Firebase refuses this event further down.
        currentLevelNumber = LevelNumber;
        currentLevelStatus = ToString(levelStatus);
        currentLevelType = ToString(levelType);

        Tallyra_AppsFlyer::Instance()->logAppsFlyerLevelAchieved(levelStatus, levelType,
                                                                 currentLevelNumber);
        // The handle reads as null while no connector is registered or after it has been
        // destroyed; the copy is then skipped.
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logLevelProgression(levelStatus, levelType, LevelNumber, levelFailReason);

        if (!_FirebaseOkToUse) {
            log("Firebase has issues cannot log Event, Cannot Log Progression Event to Firebase.");
            return;
        }
        if (!FirebaseLogsEnabled()) {
            log("Firebase Custom Logs are Disabled, Cannot Log Progression Event to Firebase.");
            return;
        }
        // The status itself is the event name, so LevelStart and LevelComplete are separate events
        // in Firebase. The level number is widened because Firebase's integer parameters are
        // 64-bit.
        FirebaseAnalytics().LogEvent(ToString(levelStatus),
                                     {Parameter("LevelType", std::string(ToString(levelType))),
                                      Parameter("LevelNo", static_cast<std::int64_t>(LevelNumber)),
                                      Parameter("LevelFailReason", ToString(levelFailReason)),
                                      Parameter("CurrentDay", Tallyra::CurrentDay(sdk_.get()))});
    } catch (const std::exception& e) {
        log(std::string("Exception while logging progressions ") + e.what());
    }
}

// Reports one AdMob ad event, and for a payment also adds its revenue to the user's LTV. admobData
// may be null; the event then says N.A for source, currency and value.
void FirebaseManager::logAdmobData(AdStatus adStatus, AdFormats adFormat,
                                   Tallyra::Placeholders placeholderName,
                                   const std::string& subPlaceholder,
                                   const vendors::admob::AdValue* admobData) {
    try {
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logAdmobData(adStatus, adFormat, ToString(placeholderName), subPlaceholder,
                             admobData);

        if (!FirebaseLogsEnabled()) {
            engine::Log::Debug(
                "Firebase Custom Logs are Disabled. No Custom event will be logged.");
            return;
        }
        if (!_FirebaseOkToUse) {
            log("Firebase has issues, cannot log event.");
            return;
        }

        // A payment needs both the status and the data. AdPaid with a Value of 2500 gives revenue
        // 0.0025; AdPaid with null is treated as unpaid, and so is a click that does bring data.
        // The currency and value parameters and the LTV update all depend on this flag, which is
        // also what makes reading admobData for them valid.
        const bool paid = adStatus == AdStatus::AdPaid && admobData;
        const double revenue = paid ? static_cast<double>(AdmobRevenue(*admobData)) : 0;
        std::vector<Parameter> params{
            Parameter("Placeholder", ToString(placeholderName)),
            Parameter("SubPlaceholder", subPlaceholder),
            Parameter("LevelNo", static_cast<std::int64_t>(currentLevelNumber)),
            Parameter("AdSource", admobData ? "Admob" : "N.A"),
            Parameter("AdPlatform", "Admob"),
            Parameter("LevelType", currentLevelType),
            Parameter("AdFormat", ToString(adFormat)),
            Parameter("CurrentDay", Tallyra::CurrentDay(sdk_.get())),
            Parameter("Currency", paid && !admobData->CurrencyCode.empty() ? admobData->CurrencyCode
                                                                           : std::string("N.A")),
        };
        // The value is a number for a payment and the text N.A otherwise, so an unpaid event is
        // not mistaken for one that earned 0.
        if (paid) {
            params.emplace_back("value", revenue);
        } else {
            params.emplace_back("value", "N.A");
        }
        FirebaseAnalytics().LogEvent(ToString(adStatus), params);

        // Lies behind the Firebase checks above, so revenue is added to the LTV only when
        // execution got as far as logging the event.
        if (paid) {
            if (Tallyra* sdk = sdk_.get()) sdk->updateUserLevelLTV(revenue, ToString(adFormat));
        }
        log(std::string("Admob Data Log Successful for Firebase for AdStatus ") +
            ToString(adStatus) + ": Placeholder: " + ToString(placeholderName) +
            ": SubPlaceholder: " + subPlaceholder);
    } catch (const std::exception& e) {
        log(std::string("Firebase Exception while logging AdmobData: ") + e.what() +
            " | AdStatus: " + ToString(adStatus));
    }
}

// The Max counterpart of logAdmobData, with an extra filter that keeps frequent events out of
// Firebase. ByteBrew gets its copy before that filter, so it applies its own rules.
void FirebaseManager::logMaxAdData(AdStatus adStatus, AdFormats adFormat,
                                   Tallyra::Placeholders placeholderName,
                                   const std::string& subPlaceholder,
                                   const vendors::max::AdInfo* maxAdData) {
    try {
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logMaxAdData(adStatus, adFormat, ToString(placeholderName), subPlaceholder,
                             maxAdData);

        if (!FirebaseLogsEnabled()) {
            engine::Log::Debug(
                "Firebase Custom Logs are Disabled. No Custom event will be logged.");
            return;
        }
        // Requests and banner events each have a switch of their own. With logBannerAdData off,
        // banners of any status leave here, payments included, so banner revenue does not reach
        // the LTV update below either.
        if ((adStatus == AdStatus::AdRequest && !logAdRequests) ||
            (adFormat == AdFormats::Banner && !logBannerAdData)) {
            log("Not logging ADREQUESTS and BannerData to Firebase");
            return;
        }
        if (!_FirebaseOkToUse) {
            log("Firebase has issues cannot log Event.");
            return;
        }

        // Only clicks and payments tell Firebase where the ad was placed; for a request or a
        // failed show both placement parameters are N.A, while the log line at the end still names
        // the placement.
        const bool named = adStatus == AdStatus::AdClick || adStatus == AdStatus::AdPaid;
        // Without ad information the texts become N.A and the value becomes 0.0, so this parameter
        // stays a number, unlike in logAdmobData.
        FirebaseAnalytics().LogEvent(
            ToString(adStatus),
            {Parameter("Placeholder", named ? std::string(ToString(placeholderName)) : "N.A"),
             Parameter("SubPlaceholder", named ? subPlaceholder : std::string("N.A")),
             Parameter("LevelNo", static_cast<std::int64_t>(currentLevelNumber)),
             Parameter("AdSource", maxAdData ? maxAdData->NetworkName : std::string("N.A")),
             Parameter("AdPlatform", "Max"),
             Parameter("AdUnitName", maxAdData ? maxAdData->AdUnitIdentifier : std::string("N.A")),
             Parameter("Currency", "USD"), Parameter("value", maxAdData ? maxAdData->Revenue : 0.0),
             Parameter("LevelType", currentLevelType), Parameter("AdFormat", ToString(adFormat)),
             Parameter("CurrentDay", Tallyra::CurrentDay(sdk_.get()))});

        if (adStatus == AdStatus::AdPaid && maxAdData) {
            // The trip through float gives Max revenue the same precision as AdmobRevenue's
            // result, so both networks add to the LTV alike: 0.01 goes in as about 0.0099999998.
            const double revenue = static_cast<double>(static_cast<float>(maxAdData->Revenue));
            if (Tallyra* sdk = sdk_.get()) sdk->updateUserLevelLTV(revenue, ToString(adFormat));
        }
        log(std::string("Max Data Log Successful for Firebase for AdStatus ") + ToString(adStatus) +
            ": Placeholder: " + ToString(placeholderName) + ": SubPlaceholder: " + subPlaceholder);
    } catch (const std::exception& e) {
        log(std::string("Firebase Exception while logging MaxData: ") + e.what());
    }
}

// The usage is written to the log first, so it shows up even on a device held back as poor. The
// level in the event is the one logLevelProgression stored last.
void FirebaseManager::logPowerUpUsage(PowerUpNames powerUpNameStandardized,
                                      const std::string& powerUpNameAsPerGame) {
    try {
        log(std::string("PowerUp Used::: ") + ToString(powerUpNameStandardized) +
            " ::: " + powerUpNameAsPerGame + " " +
            "LevelNo: " + std::to_string(currentLevelNumber) + ", LevelType: " + currentLevelType);
        if (DeviceHeldBackAsPoor()) return;
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logPowerUpUsage(powerUpNameStandardized, powerUpNameAsPerGame);

        if (!FirebaseLogsEnabled()) {
            engine::Log::Debug(
                "Firebase Custom Logs are disabled. No custom event will be logged.");
            return;
        }
        if (!_FirebaseOkToUse) {
            log("Firebase has issues, cannot log event.");
            return;
        }
        FirebaseAnalytics().LogEvent(
            "PowerUpUsed", {Parameter("LevelType", currentLevelType),
                            Parameter("LevelNo", static_cast<std::int64_t>(currentLevelNumber)),
                            Parameter("StandardPowerUpName", ToString(powerUpNameStandardized)),
                            Parameter("GamePowerUpName", powerUpNameAsPerGame)});
    } catch (const std::exception& e) {
        log(std::string("Exception while logging PowerUp usage: ") + e.what());
    }
}

// Sends a bare event name. It asks only whether Firebase is ready, so neither the Firebase log
// switch nor the poor-device gate holds it back.
void FirebaseManager::logEvent(const std::string& eventName) {
    try {
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get()) bb->logEvent(eventName);
        if (_FirebaseOkToUse) {
            FirebaseAnalytics().LogEvent(eventName);
            log("[Firebase] Event Logged: " + eventName);
        } else {
            log("[Firebase] Firebase is not ready for analytics logging.");
        }
    } catch (const std::exception& e) {
        log("[Error] Exception while logging event '" + eventName + "' to Firebase: " + e.what());
    }
}

// Sends an event with one integer parameter, or the bare event when there is no usable name. The
// Firebase log switch is not consulted here; readiness and the poor-device gate are.
void FirebaseManager::logEventWithIntValueParameter(const std::string& eventName,
                                                    const std::optional<std::string>& parameterName,
                                                    int parameterValue) {
    try {
        if (DeviceHeldBackAsPoor()) return;
        // The two services treat a missing name differently. With an absent name and the value 5,
        // an enabled ByteBrew connector logs an error and sends nothing, while Firebase still gets
        // the event without parameters. An empty name is passed to ByteBrew as it is.
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logCustomEvent(eventName, parameterName, std::to_string(parameterValue));
        if (!_FirebaseOkToUse) {
            log("[Firebase] Firebase is not ready for analytics logging.");
            return;
        }
        if (!parameterName || parameterName->empty()) {
            FirebaseAnalytics().LogEvent(eventName);
            log("[Firebase] Event Logged (without parameters): " + eventName);
            return;
        }
        FirebaseAnalytics().LogEvent(eventName, *parameterName,
                                     static_cast<std::int32_t>(parameterValue));
        log("[Firebase] Parameterized Event Logged: " + eventName + " | " + *parameterName + " = " +
            std::to_string(parameterValue));
    } catch (const std::exception& e) {
        log("[Error] Exception while logging event '" + eventName +
            "' with int parameter to Firebase: " + e.what());
    }
}

// Like the integer version, but the value can be missing too, and Firebase then gets the event
// without its parameter.
void FirebaseManager::LogEventWithStringValueParameter(
    const std::string& eventName, const std::optional<std::string>& parameterName,
    const std::optional<std::string>& parameterValue) {
    try {
        if (DeviceHeldBackAsPoor()) return;
        // ByteBrew's method takes a plain string, so an absent value becomes an empty one and is
        // sent under the given name.
        if (ByteBrewHelper* bb = ByteBrewHelper::Instance.get())
            bb->logCustomEvent(eventName, parameterName, parameterValue.value_or(""));
        if (!_FirebaseOkToUse) {
            log("[Firebase] Firebase is not ready for analytics logging.");
            return;
        }
        // The presence tests stand before the empty tests on purpose: evaluation stops at the
        // first true part, so an absent optional is not dereferenced. Past this block both
        // optionals hold text, which the calls below rely on.
        if (!parameterName || parameterName->empty() || !parameterValue ||
            parameterValue->empty()) {
            FirebaseAnalytics().LogEvent(eventName);
            log("[Firebase] Event Logged (without parameters): " + eventName);
            return;
        }
        FirebaseAnalytics().LogEvent(eventName, *parameterName, *parameterValue);
        log("[Firebase] Parameterized Event Logged: " + eventName + " | " + *parameterName + " = " +
            *parameterValue);
    } catch (const std::exception& e) {
        log("[Error] Exception while logging event '" + eventName +
            "' with string parameter to Firebase: " + e.what());
    }
}

// Decides from the ads configuration and the session number whether an app-open ad may show at
// launch. It only answers; nothing is loaded or shown here.
bool FirebaseManager::shouldShowOpenAdsOnStartUpBasedOnSessionNumber() {
    const Root* config = reader_.get()->currentConfig();
    if (!config) {
        // Without any ads configuration there is no rule that could allow it.
        engine::Log::Error("No ads configuration has been read; no app-open ad on launch.");
        return false;
    }
    const AdType& openAd = config->OpenAds.OpenAd;
    // The limit is inclusive and both conditions must hold. With LaunchOpenAdSessionNumber 3 and
    // ShowOnLaunch on, sessions 1 and 2 are refused and session 3 is the first allowed; with
    // ShowOnLaunch off, the answer is false whatever the session.
    if (Tallyra::getSessionNumber() >= openAd.LaunchOpenAdSessionNumber && openAd.ShowOnLaunch) {
        log("Session Check Matched for OpenAds. Should Show OpenAds.");
        return true;
    }
    log("OpenAds are Disabled because of Session Numbers.");
    return false;
}

// These texts go out as parameter values and into the LTV update. Changing one, even its spelling,
// would split the reports into an old and a new name.
const char* ToString(FirebaseManager::AdFormats value) {
    switch (value) {
        case FirebaseManager::AdFormats::Banner:
            return "Banner";
        case FirebaseManager::AdFormats::MedRect:
            return "MedRect";
        case FirebaseManager::AdFormats::OpenAd:
            return "OpenAd";
        case FirebaseManager::AdFormats::Interestitial:
            return "Interestitial";
        case FirebaseManager::AdFormats::RewardedVideo:
            return "RewardedVideo";
        case FirebaseManager::AdFormats::RewardedInterestitial:
            return "RewardedInterestitial";
        case FirebaseManager::AdFormats::NativeAds:
            return "NativeAds";
    }
    // Reached only by a value that matches no case, such as one cast from a number. The switch has
    // no default, so compilers can warn when a new enumerator is left out.
    return "Banner";
}

// Used as the event name for ad reports, so these texts must stay valid as Firebase event names.
// ByteBrewHelper writes the name for AdMob payments as a literal, which has to be changed together
// with AdPaid here.
const char* ToString(FirebaseManager::AdStatus value) {
    switch (value) {
        case FirebaseManager::AdStatus::AdRequest:
            return "AdRequest";
        case FirebaseManager::AdStatus::AdClick:
            return "AdClick";
        case FirebaseManager::AdStatus::AdPaid:
            return "AdPaid";
        case FirebaseManager::AdStatus::AdFailedToShow:
            return "AdFailedToShow";
    }
    return "AdRequest";
}

// Used as the event name for level reports by both Firebase and ByteBrew; an unknown value is
// reported as LevelStart.
const char* ToString(FirebaseManager::LevelStatus value) {
    switch (value) {
        case FirebaseManager::LevelStatus::LevelStart:
            return "LevelStart";
        case FirebaseManager::LevelStatus::LevelFailed:
            return "LevelFailed";
        case FirebaseManager::LevelStatus::LevelComplete:
            return "LevelComplete";
        case FirebaseManager::LevelStatus::LevelSkip:
            return "LevelSkip";
    }
    return "LevelStart";
}

// The enum's number is the index, so the table has to keep the enum's order: 4 gives MetaGame.
// Anything outside 0 to 8 gives Classic instead of reading past the array. A new level type needs
// a name here and a higher bound below.
const char* ToString(FirebaseManager::LevelType value) {
    static const char* const names[] = {"Classic", "Boss",  "Multiplayer", "Challenge", "MetaGame",
                                        "Puzzle",  "Mode1", "Mode2",       "Mode3"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < 9 ? names[i] : "Classic";
}

// Indexed by enum value in the same way: 2 gives OutOfMoves, and a value outside 0 to 4 gives
// NotApplicable. The bound has to grow with the table.
const char* ToString(FirebaseManager::LevelFailReason value) {
    static const char* const names[] = {"NotApplicable", "OutOfTime", "OutOfMoves", "Collided",
                                        "OutOfHealth"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < 5 ? names[i] : "NotApplicable";
}

// The names count from one while the index counts from zero, so 0 gives PowerUp1 and 9 gives
// PowerUp10; other values fall back to PowerUp1.
const char* ToString(FirebaseManager::PowerUpNames value) {
    static const char* const names[] = {"PowerUp1", "PowerUp2", "PowerUp3", "PowerUp4",
                                        "PowerUp5", "PowerUp6", "PowerUp7", "PowerUp8",
                                        "PowerUp9", "PowerUp10"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < 10 ? names[i] : "PowerUp1";
}
