#include "sdk/ads/OpenAdsManager.h"

#include <chrono>
#include <exception>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/consent/ConsentInformation.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/PlaceholderReader.h"

engine::Ref<OpenAdsManager> OpenAdsManager::_Instance;

namespace {

engine::Clock::TimePoint UtcNow() {
    return engine::Engine::Current().clock().UtcNow();
}

bool LaunchAdWanted() {
    FirebaseManager* firebase = FirebaseManager::Instance();
    return firebase && firebase->shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
}

// The rewarded-interstitial section asks for AdMob rewarded interstitials.
bool RVIntersOnAdmob(const PlaceholderReader& reader) {
    const std::optional<Placeholder> section = reader.getPlceHolderObj(reader.RVInterPlaceholder);
    return section && section->RVInter.Enabled && section->RVInter.Network == AdType::NetworkAdmob;
}

}  // namespace

OpenAdsManager::OpenAdsManager() : loadTime(UtcNow()) {}

OpenAdsManager::~OpenAdsManager() = default;

OpenAdsManager* OpenAdsManager::Instance() {
    if (OpenAdsManager* registered = _Instance.get()) return registered;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    OpenAdsManager* found = e->FindFirst<OpenAdsManager>();
    if (found) _Instance = found;
    return found;
}

void OpenAdsManager::OnCreate() {
    if (OpenAdsManager* registered = _Instance.get(); registered && registered != this) {
        // The first manager serves the whole run; a copy brought in by a
        // reloaded scene must not run the start-up a second time.
        gameObject().engine().Destroy(&gameObject());
        return;
    }
    _Instance = this;
}

void OpenAdsManager::OnDestroy() {
    if (_Instance.get() == this) _Instance = nullptr;
}

void OpenAdsManager::log(const std::string& msg) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log("OpenAdsManager: " + msg);
}

bool OpenAdsManager::SplashShown() const {
    Tallyra* sdk = Tallyra::Instance();
    return sdk && sdk->currentActiveSceneName == sdk->SplashSceneName;
}

void OpenAdsManager::OnFrame() {
    Tallyra* sdk = Tallyra::Instance();

    // 1. Hand-over from the SDK's start-up.
    if (StartOpenAdLogic) {
        log("StartOpenAdLogic Started.");
        StartOpenAdLogic = false;
        const bool online =
            sdk ? sdk->checkForInternetOnly()
                : gameObject().engine().app().reachability() != engine::Reachability::None;
        if (!online) {
            log("Fail Safe for OpenAds No Internet.");
            menuCallingPlace = "FailSafeOpenAds";
            shouldSetMainMenu = true;
        }
        if (!LaunchAdWanted()) shouldSetMainMenu = true;
        if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
        CR_MaxWaitToSwitchScenes = StartRoutine(MaxWaitToSwitchScenes());
        InitMaxSDK();
    }

    // 2. Leave the splash, once per run.
    if (shouldSetMainMenu && !mainMenuSet) {
        shouldSetMainMenu = false;
        if (sdk) sdk->setMainmenuScene(menuCallingPlace);
        mainMenuSet = true;
        if (LaunchAdWanted()) loadIntersAndRVs();
    }

    // 3. Show.
    if (ShowOpenAd) {
        ShowOpenAd = false;
        showOpenAds();
    }

    // 4. Preload.
    if (loadOpenAdsForPreloading) {
        loadOpenAdsForPreloading = false;
        LoadOpenAds(false);
    }
}

engine::Routine OpenAdsManager::MaxWaitToSwitchScenes() {
    Tallyra* sdk = Tallyra::Instance();
    const float wait = sdk ? sdk->maxWaitToShowOpenAd : 10.f;
    co_await engine::WaitSeconds{wait};
    if (!SplashShown()) co_return;
    log("Scene Switched after Waiting for Ad. " + engine::ToText(wait) + "S");
    menuCallingPlace = "MaxWaitToSwitchScenes";
    shouldSetMainMenu = true;
    TimerOverForOpenAdToShow = true;
    SendStartTimeEvent();
    CR_MaxWaitToSwitchScenes = {};
}

engine::Routine OpenAdsManager::DelayedLoadMenu() {
    co_await engine::WaitSeconds{0};
    menuCallingPlace = "DelayedLoadMenu";
    shouldSetMainMenu = true;
    CR_DelayedLoadMenu = {};
}

void OpenAdsManager::SendStartTimeEvent() {
    if (logOnce) return;
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    const auto elapsed = UtcNow() - sdk->SDKStartTime;
    const auto seconds = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    sdk->logEventWithIntValueParameter("SDKStartTime", "Seconds", seconds);
    log("SDK Start Time is " + engine::ToText(static_cast<int>(seconds)));
    logOnce = true;
}

void OpenAdsManager::LeaveWithoutLaunchAd() {
    SendStartTimeEvent();
    if (!mainMenuSet && !CR_DelayedLoadMenu) CR_DelayedLoadMenu = StartRoutine(DelayedLoadMenu());
}

void OpenAdsManager::InitMaxSDK() {
    PlaceholderReader* reader = PlaceholderReader::Instance();
    Tallyra* sdk = Tallyra::Instance();
    if (reader && sdk && RVIntersOnAdmob(*reader)) sdk->enabelRVInterAds();

    if (!reader || !reader->isMaxEnabled || MaxSDKInitted) {
        if (reader && reader->isAdmobEnabled) InitAdmobSDK();
        log("There is No Ad Enabled for Max therefore not initializing Max SDK.");
        return;
    }

    engine::Engine& e = gameObject().engine();
    auto& max = e.Service<vendors::max::MaxSdk>();
    if (!maxInitHooked_) {
        maxInitHooked_ = true;
        engine::Ref<OpenAdsManager> self(this);
        max.OnSdkInitializedEvent.Subscribe(
            [self](const vendors::max::SdkConfiguration& configuration) {
                if (OpenAdsManager* manager = self.get())
                    manager->OnMaxSdkInitialized(configuration);
            });
    }

    // MAX is told what the user actually answered, not a blanket yes: where
    // the consent form was refused or never answered, MAX must not treat the
    // user as consenting.
    max.SetHasUserConsent(e.Service<vendors::consent::ConsentInformation>().HasUserConsent());

    try {
        // MAX ties its users to the same id AppsFlyer measures them by.
        max.SetUserId(e.Service<vendors::appsflyer::AppsFlyer>().getAppsFlyerId());
    } catch (const std::exception& error) {
        log(std::string("Exception while setting MAX User ID ") + error.what());
    }

    max.InitializeSdk();
}

void OpenAdsManager::OnMaxSdkInitialized(const vendors::max::SdkConfiguration& /*configuration*/) {
    if (MaxSDKInitted) {
        // A second report of the same initialisation would start a second
        // launch ad and a second AdMob start.
        log("Max SDK Initialized Again. Ignored.");
        return;
    }
    engine::Engine& e = gameObject().engine();
    auto& max = e.Service<vendors::max::MaxSdk>();
    RegisterMaxAppOpenCallbacks();

    Tallyra* sdk = Tallyra::Instance();
    if (sdk && sdk->isTestModeEnabled) {
        max.ShowMediationDebugger();
    } else {
        max.SetCreativeDebuggerEnabled(false);
    }
    MaxSDKInitted = true;

    PlaceholderReader* reader = PlaceholderReader::Instance();
    const std::optional<Placeholder> openAds =
        reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    if (openAds && openAds->OpenAd.Network == AdType::NetworkMax) {
        if (!LaunchAdWanted()) {
            LeaveWithoutLaunchAd();
        } else {
            LoadOpenAds(true);
        }
    }

    if (reader && reader->isAdmobEnabled) {
        InitAdmobSDK();
    } else {
        loadIntersAndRVs();
    }
    log("Max SDK Initted.");
}

void OpenAdsManager::InitAdmobSDK() {
    if (!AdmobSDKInitted) {
        auto& ads = gameObject().engine().Service<vendors::admob::MobileAds>();
        ads.SetRaiseAdEventsOnMainThread(true);
        engine::Ref<OpenAdsManager> self(this);
        ads.Initialize([self](const vendors::admob::InitializationStatus& status) {
            if (OpenAdsManager* manager = self.get()) manager->OnAdmobSdkInitialized(status);
        });
        return;
    }
    PlaceholderReader* reader = PlaceholderReader::Instance();
    const bool admobEnabled = reader && reader->isAdmobEnabled;
    log("There is No Ad Enabled for Admob therefore not initializing Admob SDK." +
        engine::ToText(admobEnabled) + " " + engine::ToText(AdmobSDKInitted));
}

void OpenAdsManager::OnAdmobSdkInitialized(const vendors::admob::InitializationStatus& /*status*/) {
    if (AdmobSDKInitted) {
        log("Admob SDK Initialized Again. Ignored.");
        return;
    }
    AdmobSDKInitted = true;

    PlaceholderReader* reader = PlaceholderReader::Instance();
    const std::optional<Placeholder> openAds =
        reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    // AdMob carries app-open ads for every network code other than MAX's.
    if (!openAds || openAds->OpenAd.Network != AdType::NetworkMax) {
        if (!LaunchAdWanted()) {
            LeaveWithoutLaunchAd();
        } else {
            LoadOpenAds(true);
        }
    }
    loadIntersAndRVs();
}

void OpenAdsManager::loadIntersAndRVs() {
    PlaceholderReader* reader = PlaceholderReader::Instance();
    if (!reader) return;
    // The format managers are not part of this build yet; each first load is
    // asked for and reported as going nowhere, so adding a manager later only
    // changes where the call lands.
    if (MaxSDKInitted && !AdLoadCallSentForMax) {
        if (reader->areInterMax) {
            log("Call sent to load Max Inter");
            log("INTER MANAGER IS NULL.");
        }
        if (reader->areRewardedMax) {
            log("Call sent to load Max RV");
            log("RV MANAGER IS NULL.");
        }
        AdLoadCallSentForMax = true;
    }
    if (AdmobSDKInitted && !AdLoadCallSentForAdmob) {
        if (reader->areInterAdmob) {
            log("Call sent to load Admob Inter");
            log("INTER MANAGER IS NULL.");
        }
        if (reader->areRewardedAdmob) {
            log("Call sent to load Admob RV");
            log("RV MANAGER IS NULL.");
        }
        if (RVIntersOnAdmob(*reader)) {
            log("Call sent to load Admob RV Inter");
            log("RV INTER MANAGER IS NULL.");
        }
        AdLoadCallSentForAdmob = true;
    }
}

void OpenAdsManager::RegisterMaxAppOpenCallbacks() {
    if (maxAppOpenHooked_) return;
    maxAppOpenHooked_ = true;
    auto& events = gameObject().engine().Service<vendors::max::MaxSdk>().AppOpen;
    engine::Ref<OpenAdsManager> self(this);
    events.OnAdDisplayedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (OpenAdsManager* m = self.get()) m->HandleAdDidPresentFullScreenContent(unit, info);
        });
    events.OnAdDisplayFailedEvent.Subscribe([self](const std::string& unit,
                                                   const vendors::max::ErrorInfo& error,
                                                   const vendors::max::AdInfo& info) {
        if (OpenAdsManager* m = self.get())
            m->HandleAdFailedToPresentFullScreenContent(unit, error, info);
    });
    events.OnAdHiddenEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (OpenAdsManager* m = self.get()) m->HandleAdDidDismissFullScreenContent(unit, info);
        });
    events.OnAdLoadFailedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::ErrorInfo& error) {
            if (OpenAdsManager* m = self.get()) m->onOpenAdFailed(unit, error);
        });
    events.OnAdLoadedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (OpenAdsManager* m = self.get()) m->onOpenAdLoaded(unit, info);
        });
    events.OnAdRevenuePaidEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (OpenAdsManager* m = self.get()) m->OnAdRevenuePaidEvent(unit, info);
        });
    events.OnAdClickedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (OpenAdsManager* m = self.get()) m->onClick(unit, info);
        });
}

// ---- app-open ads: not part of this build. Each entry point says so and
// leaves the state alone, so the start-up falls back on the max wait.

void OpenAdsManager::LoadOpenAds(bool isStartUpOpenAd) {
    log(std::string("LoadOpenAds is not available in this build. StartUp: ") +
        engine::ToText(isStartUpOpenAd));
}

void OpenAdsManager::showOpenAds() {
    log("showOpenAds is not available in this build.");
}

void OpenAdsManager::checkForOpenAdsOnStateChanged(bool /*focus*/) {
    log("checkForOpenAdsOnStateChanged is not available in this build.");
}

bool OpenAdsManager::shouldShowOpenAdOnAppStateChanged() const {
    return false;
}

void OpenAdsManager::onOpenAdLoaded(const std::string&, const vendors::max::AdInfo&) {
    log("onOpenAdLoaded");
}

void OpenAdsManager::onOpenAdFailed(const std::string&, const vendors::max::ErrorInfo&) {
    log("onOpenAdFailed");
}

void OpenAdsManager::HandleAdDidPresentFullScreenContent(const std::string&,
                                                         const vendors::max::AdInfo&) {
    log("HandleAdDidPresentFullScreenContent");
}

void OpenAdsManager::HandleAdFailedToPresentFullScreenContent(const std::string&,
                                                              const vendors::max::ErrorInfo&,
                                                              const vendors::max::AdInfo&) {
    log("HandleAdFailedToPresentFullScreenContent");
}

void OpenAdsManager::HandleAdDidDismissFullScreenContent(const std::string&,
                                                         const vendors::max::AdInfo&) {
    log("HandleAdDidDismissFullScreenContent");
}

void OpenAdsManager::onClick(const std::string&, const vendors::max::AdInfo&) {
    log("onClick");
}

void OpenAdsManager::OnAdRevenuePaidEvent(const std::string&, const vendors::max::AdInfo&) {
    log("OnAdRevenuePaidEvent");
}
