/*
 * Turns level, ad and power-up reports into ByteBrew events and keeps the tallies those events
 * need. Start-up goes through OnCreate, which settles the one registered connector, and then
 * OnStart, which initialises ByteBrew and fetches remote values, retrying while it is not ready.
 * The reports share the current level, its start time and the counts of watched ads:
 * logLevelProgression sets the level, paid ads raise the counts, and a level start clears them. A
 * level therefore has to be reported before the ads and power-ups that belong to it. The reporting
 * methods catch std::exception and log it, so such a failure does not reach the game.
 */
#include "sdk/analytics/ByteBrewHelper.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/vendors/bytebrew/ByteBrew.h"

using vendors::bytebrew::EventParams;

// Empty until an enabled connector runs OnCreate, so with ByteBrew switched off from the start
// FirebaseManager finds none and copies nothing.
engine::Ref<ByteBrewHelper> ByteBrewHelper::Instance;

namespace {

vendors::bytebrew::ByteBrew& Service() {
    return engine::Engine::Current().Service<vendors::bytebrew::ByteBrew>();
}

// Falls back to the system clock when there is no current engine, because the constructor calls
// this and building a connector should not depend on one. The cast fixes the resolution at
// nanoseconds, since system_clock's own tick differs between standard libraries.
engine::Clock::TimePoint LocalNow() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) return e->clock().LocalNow();
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

}  // namespace

// Without a FirebaseManager the answer is no, so ad data stays unsent.
bool ByteBrewHelper::SendRevDataToBB() const {
    FirebaseManager* firebase = firebase_.get();
    return firebase && firebase->SendRevDataToBB;
}

// Gives TimeTakenInSeconds a start to count from even before the first LevelStart is reported.
ByteBrewHelper::ByteBrewHelper() : LevelStartTime(LocalNow()) {}

// A missing SDK object counts as disabled. The reporting methods ask again on each call, so a
// change of EnableByteBrew takes effect with the next report.
bool ByteBrewHelper::Enabled() const {
    Tallyra* sdk = sdk_.get();
    return sdk && sdk->scene.EnableByteBrew;
}

// Writes to the engine's log directly and not through the SDK object, so the refusal lines still
// appear when Enabled fails for want of that object.
void ByteBrewHelper::log(const std::string& msg) {
    engine::Log::Debug("Tallyra BB:: " + msg);
}

// Fractions are kept: a level started 1500 ms ago gives 1.5. This is clock time and not a steady
// timer, so a clock changed during the level shifts the result and can even make it negative.
double ByteBrewHelper::TimeTakenInSeconds() const {
    return std::chrono::duration<double>(LocalNow() - LevelStartTime).count();
}

// The first enabled connector wins. With A and B created in that order, A becomes Instance and is
// kept across scene loads, while B finds Instance taken and removes itself. A disabled connector
// returns before either step and leaves Instance as it was.
void ByteBrewHelper::OnCreate() {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. Awake");
            return;
        }
        if (!Instance) {
            Instance = this;
            gameObject().engine().Objects().KeepAcrossLoads(&gameObject());
        } else if (Instance.get() != this) {
            // Destroys the whole game object and not just this component, so anything else placed
            // on a duplicate's object goes with it.
            gameObject().engine().Objects().Destroy(&gameObject());
        }
    } catch (const std::exception& e) {
        log(std::string("Error in BB Awake ") + e.what());
    }
}

void ByteBrewHelper::OnStart() {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using Start.");
            return;
        }
        // A second connector is on its way out; it must not start ByteBrew.
        if (Instance.get() != this) return;
        // Has to come before the fetch, which asks whether ByteBrew is initialised; if it is not
        // ready by then, the fetch falls into its retry.
        Service().InitializeByteBrew();
        fetchByteBrewRemoteConfig();
    } catch (const std::exception& e) {
        log(std::string("Error in BB Start ") + e.what());
    }
}

// Only stores the callback; no fetch starts here. A second call replaces the first callback, and
// an empty function leaves later updates with nothing to run. The stored callback runs on each
// update, so it must stand being called more than once.
void ByteBrewHelper::setRemoteConfigOnSuccess(std::function<void()> SuccessMethod) {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using setRemoteConfigOnSuccess.");
            return;
        }
        customRemoteValuesMethod = std::move(SuccessMethod);
    } catch (const std::exception& e) {
        log(std::string("Error in BB SetremoteConfig ") + e.what());
    }
}

// Either hooks up to ByteBrew's remote values, once it is initialised, or books another try three
// seconds later. RetryFetch calls back in here, so the two form a loop that ends on success, when
// disabled, when offline or when the retries are used up.
void ByteBrewHelper::fetchByteBrewRemoteConfig() {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab. Enable it before using. FetchByteBrew");
            return;
        }
        if (Service().IsByteBrewInitialized()) {
            log("Fetching Byte Brew Remote Values");
            // One registration per connector, or every update would be told twice.
            if (!updateCallbackRegistered_) {
                updateCallbackRegistered_ = true;
                // The registration may outlive this connector, so the lambda holds a weak handle
                // and does nothing once the connector is gone.
                engine::Ref<ByteBrewHelper> self(this);
                Service().RemoteConfigsUpdated([self] {
                    if (ByteBrewHelper* helper = self.get()) helper->OnRemoteValuesUpdated();
                });
            }
            // ByteBrew is ready, so a retry still waiting from an earlier call is no longer
            // needed.
            StopRoutine(CR_retryConfig);
            return;
        }
        log("Remote fetch failed. Retrying...");
        const bool online =
            gameObject().engine().app().reachability() != engine::Reachability::None;
        // The test passes with retryCounter at 0 through 10, which allows eleven retries, or about
        // 33 seconds of waiting. The counter is not set back, so the limit covers the connector's
        // whole life. Being offline at this moment books no retry; a later call has to start the
        // loop again.
        if (online && retryCounter <= 10) {
            ++retryCounter;
            // Keeps one pending retry at a time. Without this, two calls close together would each
            // run a loop of their own and use up the shared counter sooner.
            StopRoutine(CR_retryConfig);
            CR_retryConfig = StartRoutine(RetryFetch());
        }
    } catch (const std::exception& e) {
        log(std::string("Error in fetchByteBrewRemoteConfig: ") + e.what());
    }
}

engine::Routine ByteBrewHelper::RetryFetch() {
    co_await engine::WaitSeconds{3};
    fetchByteBrewRemoteConfig();
}

void ByteBrewHelper::OnRemoteValuesUpdated() {
    log("Byte Brew Update Started");
    if (customRemoteValuesMethod) {
        // The callback is supplied from outside and runs inside ByteBrew's update. Its own try
        // keeps a std::exception from escaping into that update and lets the closing line still be
        // logged.
        try {
            customRemoteValuesMethod();
        } catch (const std::exception& e) {
            log(std::string("Error in BB remote values update ") + e.what());
        }
    } else {
        log("Bytebrew Remote Values are not set.");
    }
    log("Byte Brew Update End");
}

// More than a query: when ByteBrew is not initialised, this asks it to initialise and still
// answers false, even if that call succeeds at once. The report that found it uninitialised is
// therefore dropped, and a later one may get through.
bool ByteBrewHelper::isByteBrewInitialized() {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. isByteBrewInitialized");
            return false;
        }
        if (Service().IsByteBrewInitialized()) return true;
        Service().InitializeByteBrew();
        return false;
    } catch (const std::exception& e) {
        log(std::string("Error in BB isByteBrewInitialized ") + e.what());
        return false;
    }
}

// Sends a custom event for each status, plus a progression event for a start, a failure or a
// completion; a skipped level gets the custom event alone. levelFailReason is read only for a
// failure.
void ByteBrewHelper::logLevelProgression(FirebaseManager::LevelStatus levelStatus,
                                         FirebaseManager::LevelType levelType, int LevelNumber,
                                         FirebaseManager::LevelFailReason levelFailReason) {
    using Status = FirebaseManager::LevelStatus;
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. loglevelProgression");
            return;
        }
        // Stored ahead of the initialisation check, so later ad and power-up events name this
        // level even when its own event cannot be sent.
        currentLevelNumber = LevelNumber;
        currentLevelStatus = ToString(levelStatus);
        currentLevelType = ToString(levelType);
        if (!isByteBrewInitialized()) {
            Tallyra::SdkLog(sdk_.get(),
                            "ByteBrew has issues cannot log Event logLevelProgression.");
            return;
        }

        const std::string status = ToString(levelStatus);
        const std::string type = ToString(levelType);
        const std::string level = std::to_string(LevelNumber);
        // A start has no time or ad counts to report. It resets both and returns, so that the
        // completion or failure that follows is measured from here.
        if (levelStatus == Status::LevelStart) {
            LevelStartTime = LocalNow();
            ResetAds();
            Service().NewCustomEvent(status, {{"LevelNo", level},
                                              {"LevelType", type},
                                              {"CurrentDay", Tallyra::CurrentDay(sdk_.get())}});
            Service().NewProgressionEvent(vendors::bytebrew::ProgressionType::Started, type, level);
            log(status + " : " + type + " : " + level);
            return;
        }

        // Example: a level completed after two paid interstitials and one paid rewarded ad sends
        // InterWatched 2 and RVWatched 1, and its log line ends in "2INT : 1RV".
        const std::string seconds = engine::ToText(TimeTakenInSeconds());
        const std::string inters = std::to_string(totalInterestitialAds);
        const std::string rewarded = std::to_string(totalRewardedVideoAds);
        EventParams params{{"LevelNo", level},
                           {"LevelType", type},
                           {"TimeTaken", seconds},
                           {"InterWatched", inters},
                           {"RVWatched", rewarded}};
        std::string line = status + " : " + type + " : " + level + " : " + seconds +
                           "Sec : " + inters + "INT : " + rewarded + "RV";
        if (levelStatus == Status::LevelFailed) {
            params.emplace_back("FailReason", ToString(levelFailReason));
            line += std::string(" : ") + ToString(levelFailReason);
        }
        params.emplace_back("CurrentDay", Tallyra::CurrentDay(sdk_.get()));
        Service().NewCustomEvent(status, params);
        if (levelStatus == Status::LevelFailed) {
            Service().NewProgressionEvent(vendors::bytebrew::ProgressionType::Failed, type, level);
        } else if (levelStatus == Status::LevelComplete) {
            Service().NewProgressionEvent(vendors::bytebrew::ProgressionType::Completed, type,
                                          level);
        }
        log(line);
    } catch (const std::exception& e) {
        log(std::string("Error in BB LogProgression ") + e.what());
    }
}

// Three formats have a ByteBrew ad type here; MedRect, OpenAd, RewardedInterestitial and NativeAds
// fall to the default and send nothing. There is no enabled check and no try, because the two
// callers have already checked and catch what is thrown.
void ByteBrewHelper::SendAdEvent(FirebaseManager::AdFormats adFormat,
                                 const std::string& placeholderName) {
    using Formats = FirebaseManager::AdFormats;
    switch (adFormat) {
        case Formats::Banner:
            Service().TrackAdEvent(vendors::bytebrew::AdType::Banner, placeholderName);
            break;
        case Formats::Interestitial:
            Service().TrackAdEvent(vendors::bytebrew::AdType::Interstitial, placeholderName);
            break;
        case Formats::RewardedVideo:
            Service().TrackAdEvent(vendors::bytebrew::AdType::Reward, placeholderName);
            break;
        default:
            break;
    }
}

void ByteBrewHelper::logMaxAdData(FirebaseManager::AdStatus adStatus,
                                  FirebaseManager::AdFormats adFormat,
                                  const std::string& placeholderName,
                                  const std::string& subplaceholder,
                                  const vendors::max::AdInfo* maxAdData) {
    using Status = FirebaseManager::AdStatus;
    try {
        // Both switches are read up front so that the refusal line can show which of the two is
        // off.
        const bool enabled = Enabled();
        const bool revData = SendRevDataToBB();
        if (!enabled || !revData) {
            log("Cannot Log MaxData to BB Either BB is Disabled " + engine::ToText(enabled) +
                " or Rev Data to BB is Disabled " + engine::ToText(revData));
            return;
        }
        if (!isByteBrewInitialized()) {
            Tallyra::SdkLog(sdk_.get(), "ByteBrew has issues cannot log Event logMaxAdData.");
            return;
        }
        const std::string status = ToString(adStatus);
        const std::string line = "Max Data Log Successful for ByteBrew for AdStatus " + status +
                                 ": Placeholder: " + placeholderName +
                                 ": SubPlaceholder: " + subplaceholder;
        // A request or a failed show is reported without touching maxAdData, so null is allowed
        // for these two; the event carries no source, ad unit or revenue.
        if (adStatus == Status::AdRequest || adStatus == Status::AdFailedToShow) {
            Service().NewCustomEvent(status, {{"LevelNo", std::to_string(currentLevelNumber)},
                                              {"AdPlatform", "Max"},
                                              {"Currency", "USD"},
                                              {"LevelType", currentLevelType},
                                              {"AdFormat", ToString(adFormat)}});
            log(line);
            return;
        }
        // The event below reads network, ad unit and revenue through the pointer, so a click or
        // payment without ad information has to stop here.
        if (!maxAdData) {
            log("Critical Issue Found, Max Data is Null and AdStatus is not Requesting. Check "
                "Integration.");
            return;
        }
        Service().NewCustomEvent(status, {{"Placeholder", placeholderName},
                                          {"SubPlaceholder", subplaceholder},
                                          {"LevelNo", std::to_string(currentLevelNumber)},
                                          {"AdSource", maxAdData->NetworkName},
                                          {"AdPlatform", "Max"},
                                          {"AdUnitName", maxAdData->AdUnitIdentifier},
                                          {"Currency", "USD"},
                                          {"Revenue", engine::ToText(maxAdData->Revenue)},
                                          {"LevelType", currentLevelType},
                                          {"AdFormat", ToString(adFormat)},
                                          {"CurrentDay", Tallyra::CurrentDay(sdk_.get())}});
        log(line);
        // Only a payment counts as a watched ad; a click on the same ad adds nothing to the tally.
        if (adStatus == Status::AdPaid) {
            AdWatched(adFormat);
            SendAdEvent(adFormat, placeholderName);
        }
    } catch (const std::exception& e) {
        log(std::string("Error in BB LogMaxData ") + e.what());
    }
}

// The AdMob counterpart of logMaxAdData, behind the same two switches. A null admobData matters
// only for AdPaid, which then ends without an event.
void ByteBrewHelper::logAdmobData(FirebaseManager::AdStatus adStatus,
                                  FirebaseManager::AdFormats adFormat,
                                  const std::string& placeholderName,
                                  const std::string& subplaceholder,
                                  const vendors::admob::AdValue* admobData) {
    using Status = FirebaseManager::AdStatus;
    try {
        const bool enabled = Enabled();
        const bool revData = SendRevDataToBB();
        if (!enabled || !revData) {
            log("Cannot Log AdmobData to BB Either BB is Disabled " + engine::ToText(enabled) +
                " or Rev Data to BB is Disabled " + engine::ToText(revData));
            return;
        }
        if (!isByteBrewInitialized()) {
            Tallyra::SdkLog(sdk_.get(), "Bytebrew has issues cannot log Event logAdmobData.");
            return;
        }
        const std::string status = ToString(adStatus);
        const std::string line = "Admob Data Log Successful for ByteBrew for AdStatus " + status +
                                 ": Placeholder: " + placeholderName +
                                 ": SubPlaceholder: " + subplaceholder;
        if (adStatus == Status::AdPaid) {
            if (!admobData) return;
            // AdMob states the amount in millionths, so a Value of 2500 becomes 0.0025. The
            // currency is taken from the same AdValue, while the Max events name USD.
            const float revenue = FirebaseManager::AdmobRevenue(*admobData);
            Service().NewCustomEvent("AdPaid", {{"Placeholder", placeholderName},
                                                {"SubPlaceholder", subplaceholder},
                                                {"LevelNo", std::to_string(currentLevelNumber)},
                                                {"AdPlatform", "Admob"},
                                                {"Currency", admobData->CurrencyCode},
                                                {"Revenue", engine::ToText(revenue)},
                                                {"LevelType", currentLevelType},
                                                {"AdFormat", ToString(adFormat)},
                                                {"CurrentDay", Tallyra::CurrentDay(sdk_.get())}});
            log(line);
            // Counting and the ad event differ in what they cover: a paid RewardedInterestitial
            // raises the rewarded count here, but SendAdEvent has no type for it and stays silent.
            AdWatched(adFormat);
            SendAdEvent(adFormat, placeholderName);
            return;
        }
        // Requests, clicks and failed shows carry no revenue or currency, as only a payment has an
        // amount to read.
        Service().NewCustomEvent(status, {{"Placeholder", placeholderName},
                                          {"LevelNo", std::to_string(currentLevelNumber)},
                                          {"AdPlatform", "Admob"},
                                          {"LevelType", currentLevelType},
                                          {"AdFormat", ToString(adFormat)}});
        log(line);
    } catch (const std::exception& e) {
        log(std::string("Error in BB LogAdmobData ") + e.what());
    }
}

// Level number and type come from the last logLevelProgression; before the first one the event
// carries -1 and Default.
void ByteBrewHelper::logPowerUpUsage(FirebaseManager::PowerUpNames PowerUpNameStanderdized,
                                     const std::string& powerUpNameAsPerGame) {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. logPowerUp");
            return;
        }
        if (!isByteBrewInitialized()) {
            Tallyra::SdkLog(sdk_.get(), "Bytebrew has issues cannot log Event PowerUp.");
            return;
        }
        Service().NewCustomEvent("PowerUpUsed",
                                 {{"StandardPowerUpName", ToString(PowerUpNameStanderdized)},
                                  {"LevelNo", std::to_string(currentLevelNumber)},
                                  {"LevelType", currentLevelType},
                                  {"GamePowerUpName", powerUpNameAsPerGame},
                                  {"CurrentDay", Tallyra::CurrentDay(sdk_.get())}});
    } catch (const std::exception& e) {
        log(std::string("Error in BB LogPowerUp ") + e.what());
    }
}

void ByteBrewHelper::logEvent(const std::string& /*eventName*/) {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. LogEvent");
            return;
        }
        // Plain events are Firebase's alone; ByteBrew is not told about them.
    } catch (const std::exception& e) {
        log(std::string("Error in BB logEvent ") + e.what());
    }
}

// Sends one name and value pair, with the value as text: FirebaseManager's integer events arrive
// here already converted, for example 5 as "5".
void ByteBrewHelper::logCustomEvent(const std::string& eventName,
                                    const std::optional<std::string>& parameterName,
                                    const std::string& parameterValue) {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. logCustomEvent");
            return;
        }
        // Caught by the handler just below, so an absent name ends as an error line and no event.
        // Without this check the next line would dereference an empty optional, which is undefined
        // behaviour.
        if (!parameterName) throw std::invalid_argument("Value cannot be null. (Parameter 'key')");
        Service().NewCustomEvent(eventName, {{*parameterName, parameterValue}});
    } catch (const std::exception& e) {
        log(std::string("Error in BB logCustomEvent ") + e.what());
    }
}

// Raises the counts that logLevelProgression sends as RVWatched and InterWatched. Rewarded
// interstitials count as rewarded videos; banners, MedRect, app-open and native ads count as
// neither.
void ByteBrewHelper::AdWatched(FirebaseManager::AdFormats adFormat) {
    using Formats = FirebaseManager::AdFormats;
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using AdWatched.");
            return;
        }
        if (adFormat == Formats::RewardedVideo || adFormat == Formats::RewardedInterestitial) {
            ++totalRewardedVideoAds;
        } else if (adFormat == Formats::Interestitial) {
            ++totalInterestitialAds;
        }
    } catch (const std::exception& e) {
        log(std::string("Error in BB AdWatched ") + e.what());
    }
}

// Called on LevelStart, so that a level's counts do not run on into the next. While ByteBrew is
// disabled the counts stay as they are, in step with AdWatched, which does not raise them then
// either.
void ByteBrewHelper::ResetAds() {
    try {
        if (!Enabled()) {
            log("Bytebrew is DISABLED from Tallyra Prefab, Make sure you have enabled it before "
                "using. ResetAds");
            return;
        }
        totalInterestitialAds = 0;
        totalRewardedVideoAds = 0;
    } catch (const std::exception& e) {
        log(std::string("Error in BB ResetAds ") + e.what());
    }
}
