#include <chrono>
#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"
#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/PlaceholderReader.h"
#include "sdk/config/TextResources.h"
#include "sdk/device/GooglePlayReviewManager.h"

using vendors::firebase::DependencyStatus;
using vendors::firebase::Future;
using vendors::firebase::RemoteConfig;

namespace {

// Remote configuration may be served from a cache for this long.
constexpr std::uint64_t kFetchCacheSeconds = 12 * 60 * 60;

// A remote ads configuration shorter than this cannot be a document.
constexpr std::size_t kAdsConfigMinimumLength = 50;

// Characters as a reader counts them, not bytes, so a document written with
// non-ASCII names is measured the same way everywhere.
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

void HandOver(const std::string& msg) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->StartOpenAdLogic(msg);
}

}  // namespace

void FirebaseManager::InitializeFirebase() {
    // The SDK object starts the chain once per run; a repeated start (the
    // start flag raised again, a second caller) must not register defaults,
    // fetch or hand over a second time.
    // Kept on purpose: the chain runs once per run.
    if (stage_ != Stage::NotStarted) return;
    setLTVandJsonData();

    engine::Engine& engine = engine::Engine::Current();
    if (engine.app().reachability() == engine::Reachability::None) {
        // No Firebase in this run, even if the network comes back later.
        stage_ = Stage::Offline;
        HandOver("Call from Default");
        return;
    }
    if (canCallStartUpScene) {
        if (Tallyra* sdk = sdk_.get()) sdk->startFirebaseBackupCoroutine();
    }
    stage_ = Stage::CheckingDependencies;
    engine.Service<vendors::firebase::App>().CheckAndFixDependenciesAsync().OnCompletion(
        [this](const Future<DependencyStatus>& task) { OnDependencyCheck(task); });
}

void FirebaseManager::setLTVandJsonData() {
    std::string why;
    if (auto document = RootObject::FromJson(LTVjson, &why)) {
        ltvData = document;
        CopyThresholds(*document);
    } else {
        engine::Log::Error("Lifetime revenue thresholds document could not be read: " + why);
    }
    TextResources* resources = TextResources::Current();
    auto text = resources ? resources->Load("AdsConfig") : std::nullopt;
    if (text) {
        AdsJson = *text;
    } else {
        // The app always ships its ads configuration; without it the remote
        // default is empty and only a served document can configure ads.
        AdsJson.clear();
        engine::Log::Error(
            "The app's AdsConfig text resource is missing; its remote default is "
            "empty.");
    }
}

void FirebaseManager::OnDependencyCheck(const Future<DependencyStatus>& task) {
    // On the device this continuation runs on a worker thread. The platform
    // delivers everything on the main thread, so here it runs there, and the
    // hand-over and the no-internet check below may touch routines, dialogs
    // and the time scale directly.
    if (stage_ != Stage::CheckingDependencies) return;  // answered again
    const DependencyStatus status =
        task.result() ? *task.result() : DependencyStatus::UnavailableOther;
    if (status != DependencyStatus::Available) {
        stage_ = Stage::DependenciesFailed;
        log(std::string("Could not resolve all Firebase dependencies: ") +
            vendors::firebase::ToString(status));
        HandOver("Call from Default");
        if (Tallyra* sdk = sdk_.get()) sdk->checkForNoInternetDialog();
        return;
    }

    defaults = vendors::firebase::DefaultsMap();
    defaults.Set("LTVjson_Android", LTVjson);
    defaults.Set("AdsConfig", AdsJson);
    try {
        callFirebaseCustomDefaults();
    } catch (const std::exception& e) {
        // A failing game hook leaves the defaults unregistered; Firebase stays
        // unready for the run and the fail-safe hands over.
        stage_ = Stage::DependenciesFailed;
        engine::Log::Error(std::string("The game's remote defaults failed; Firebase is not "
                                       "started: ") +
                           e.what());
        return;
    }
    stage_ = Stage::RegisteringDefaults;
    RemoteConfig::DefaultInstance().SetDefaultsAsync(defaults).OnCompletion(
        [this](const Future<>& registration) {
            if (registration.error() != 0)
                engine::Log::Error("Firebase remote defaults were not registered: " +
                                   registration.error_message());
            OnDefaultsRegistered();
        });
}

void FirebaseManager::callFirebaseCustomDefaults() {
    if (!customRemoteValuesFuntion) {
        log("Firebase Default Set Values Funtion is Null, is this intentional?");
        return;
    }
    customRemoteValuesFuntion(defaults);
    log("Custom Default Values Set.");
}

void FirebaseManager::OnDefaultsRegistered() {
    if (stage_ != Stage::RegisteringDefaults) return;  // answered again
    _FirebaseOkToUse = true;
    log("Firebase is ready");
    stage_ = Stage::Fetching;
    RemoteConfig::DefaultInstance()
        .FetchAsync(kFetchCacheSeconds)
        .OnCompletion([this](const Future<>& fetchTask) { OnFetchFinished(fetchTask); });
}

void FirebaseManager::OnFetchFinished(const Future<>& fetchTask) {
    if (stage_ != Stage::Fetching) return;  // answered again
    // Success, failure or cancellation alike: what was activated before, or
    // the registered defaults, still configure the SDK.
    stage_ = Stage::Activating;
    RemoteConfig::DefaultInstance().ActivateAsync().OnCompletion(
        [this, fetchTask](const Future<bool>& activation) {
            if (stage_ != Stage::Activating) return;  // answered again
            stage_ = Stage::Applied;
            // A failed activation ends the chain; the fail-safe hands over.
            if (activation.error() != 0) return;
            FetchComplete(fetchTask);
        });
}

void FirebaseManager::FetchComplete(const Future<>& fetchTask) {
    if (fetchTask.status() != vendors::firebase::FutureStatus::Complete) return;
    // A failure here ends the chain quietly; the fail-safe then makes the
    // hand-over and the thresholds keep the values they had.
    try {
        if (!setUpSDKAfterFBInit()) return;
    } catch (const std::exception&) {
        return;
    }
    loadLTVData();
}

bool FirebaseManager::setUpSDKAfterFBInit() {
    RemoteConfig& remote = RemoteConfig::DefaultInstance();
    PlaceholderReader* reader = reader_.get();
    Tallyra* sdk = sdk_.get();

    AdsJson = remote.GetValue("AdsConfig").StringValue();
    if (CharacterCount(AdsJson) > kAdsConfigMinimumLength) {
        bool unusable = false;
        reader->setRemoteJson(AdsJson, &unusable);
        if (unusable) return false;
    }

    // The same copy as the local read's, now from the remote document (or
    // the local one it left in place), plus the screen-sleep switch that only
    // remote configuration applies. Without a whole copy the step ends.
    if (!reader->CopySwitches(true)) return false;
    std::optional<Placeholder> configs = reader->getPlceHolderObj(reader->ConfigName);
    std::optional<Placeholder> openAds = reader->getPlceHolderObj(reader->OpenAdPlaceHolder);

    LTVjson = remote.GetValue("LTVjson_Android").StringValue();

    const bool noInternetCheck = sdk && sdk->switches.EnableNoInternetCheck;
    engine::Prefs::SetInt("EnableNoInternetCheck", noInternetCheck ? 1 : 0);

    if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();

    if (sdk) {
        using engine::ToText;
        const AdType& c = configs->Config;
        // The review switches are shown from the manager that acts on them;
        // a scene without one shows what a fresh manager would hold.
        GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
        const bool enableReview = review ? review->EnableInAppReview : false;
        const std::int32_t reviewDialogType = review ? review->ReviewDialogType : 2;
        log("FirebaseFetchData RM :Complete: EnableLogs:" + ToText(sdk->switches.EnableLogs) +
            " TestMode:" + ToText(sdk->switches.isTestModeEnabled) +
            " MoreBanner: " + ToText(sdk->switches.DoubleBannerAds) +
            " QC: " + ToText(sdk->switches.EnableQualityControl) +
            " AdTimer: " + std::to_string(sdk->switches.adTimerInter) +
            "S enableFirebaseLogs:" + ToText(sdk->switches.enableFirebaseLogs) +
            " maxWaitToShowOpenAd:" + ToText(sdk->switches.maxWaitToShowOpenAd) +
            " EnableReview:" + ToText(enableReview) +
            " UserReviewLevelNo:" + std::to_string(sdk->switches.UserReviewLevelNo) +
            " ForceUpdate:" + ToText(sdk->switches.EnableForceUpdate) +
            " EnableNoInternetCheck:" + ToText(sdk->switches.EnableNoInternetCheck) +
            " logAdRequests:" + ToText(logAdRequests) + " logBannerAdData:" +
            ToText(logBannerAdData) + " EnableAdBreak:" + ToText(sdk->switches.EnableAdBreak) +
            " AdBreakTimer:" + std::to_string(sdk->switches.AdBreakTimer) +
            " ByPassDialog:" + ToText(sdk->switches.byPassCutomRateUsDialog) +
            " LogExEventstraAf:" + ToText(sdk->switches.LogAFExtraEvents) + " RDType:" +
            std::to_string(reviewDialogType) + " SPTime:" + ToText(c.ScreenNeverSleep) +
            " ExpBanner:" + ToText(configs->SimpleBanner.ExpandableBanner) +
            " PreloadOA:" + ToText(openAds->OpenAd.PreLoadOpenAd) +
            " OAMaxWaitTime:" + ToText(sdk->switches.maxWaitToShowOpenAd) + " Adjuster:" +
            ToText(EnableQualityAdjuster) + " DisableSDK:" + ToText(DisableSDKOnLowMemory) +
            " SendRevDataToBB:" + ToText(SendRevDataToBB));

        if (sdk->switches.isTestModeEnabled) {
            // AdMob's published test units; the MAX units stay as they are.
            sdk->keys.AdmobBannerID = "ca-app-pub-3940256099942544/6300978111";
            sdk->keys.AdmobBigBannerID = "ca-app-pub-3940256099942544/6300978111";
            sdk->keys.AdmobOpenAdID = "ca-app-pub-3940256099942544/3419835294";
            sdk->keys.AdmobInterID = "ca-app-pub-3940256099942544/1033173712";
            sdk->keys.AdmobRVideoID = "ca-app-pub-3940256099942544/5224354917";
            sdk->keys.AdmobRVInterID = "ca-app-pub-3940256099942544/5354046379";
        }
        // The spacing of interstitials counts from an instant that long ago,
        // so the first one may come at once.
        sdk->fullScreen.lastAdShownTime -= std::chrono::seconds(sdk->switches.adTimerInter);
    }

    HandOver("Call from Default");
    return true;
}

void FirebaseManager::loadLTVData() {
    std::string why;
    auto document = RootObject::FromJson(LTVjson, &why);
    if (!document) {
        // The thresholds keep the values they had; the chain ends quietly.
        return;
    }
    ltvData = document;
    CopyThresholds(*document);
}

void FirebaseManager::CopyThresholds(const RootObject& document) {
    LtvDay1Top10 = static_cast<double>(document.ltvjson.AdLTV_OneDay_Top10Percent);
    LtvDay1Top20 = static_cast<double>(document.ltvjson.AdLTV_OneDay_Top20Percent);
    LtvDay1Top30 = static_cast<double>(document.ltvjson.AdLTV_OneDay_Top30Percent);
    LtvDay1Top40 = static_cast<double>(document.ltvjson.AdLTV_OneDay_Top40Percent);
    LtvDay1Top50 = static_cast<double>(document.ltvjson.AdLTV_OneDay_Top50Percent);
}

void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(
    DefaultsHook customRemoteValuesFuntion_, std::function<void()> GameLogicRemoteValuesFuntion) {
    customRemoteValuesFuntion = std::move(customRemoteValuesFuntion_);
    setGameLogicRemoteValuesFuntion = std::move(GameLogicRemoteValuesFuntion);
}

std::int64_t FirebaseManager::GetRemoteLong(const std::string& key, std::int64_t defaultValue) {
    if (!_FirebaseOkToUse) {
        log("Firebase not ready. Returning default value for key: " + key);
        return defaultValue;
    }
    try {
        const std::int64_t value = RemoteConfig::DefaultInstance().GetValue(key).LongValue();
        log("Retrieved remote value for key: " + key + ". Value: " + std::to_string(value));
        return value;
    } catch (const std::exception& e) {
        log("[Error] Exception while retrieving remote value for key: " + key +
            ". Returning default value. Exception: " + e.what());
        return defaultValue;
    }
}

bool FirebaseManager::GetRemoteValueBool(const std::string& key, bool defaultValue) {
    if (!_FirebaseOkToUse) {
        log("Firebase not ready. Returning default value for key: " + key);
        return defaultValue;
    }
    try {
        const bool value = RemoteConfig::DefaultInstance().GetValue(key).BooleanValue();
        log("Retrieved remote boolean value for key: " + key + ". Value: " + engine::ToText(value));
        return value;
    } catch (const std::exception& e) {
        log("[Error] Exception while retrieving remote boolean value for key: " + key +
            ". Returning default value. Exception: " + e.what());
        return defaultValue;
    }
}

double FirebaseManager::GetRemoteValueDouble(const std::string& key, double defaultValue) {
    if (!_FirebaseOkToUse) {
        log("Firebase not ready. Returning default value for key: " + key);
        return defaultValue;
    }
    try {
        const double value = RemoteConfig::DefaultInstance().GetValue(key).DoubleValue();
        log("Retrieved remote double value for key: " + key + ". Value: " + engine::ToText(value));
        return value;
    } catch (const std::exception& e) {
        log("[Error] Exception while retrieving remote double value for key: " + key +
            ". Returning default value. Exception: " + e.what());
        return defaultValue;
    }
}

std::string FirebaseManager::GetRemoteValueString(const std::string& key,
                                                  const std::string& defaultValue) {
    if (!_FirebaseOkToUse) {
        log("Firebase not ready. Returning default value for key: " + key);
        return defaultValue;
    }
    try {
        std::string value = RemoteConfig::DefaultInstance().GetValue(key).StringValue();
        log("Retrieved remote string value for key: " + key + ". Value: " + value);
        return value;
    } catch (const std::exception& e) {
        log("[Error] Exception while retrieving remote string value for key: " + key +
            ". Returning default value. Exception: " + e.what());
        return defaultValue;
    }
}
