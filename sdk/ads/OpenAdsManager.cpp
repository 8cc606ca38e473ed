/*
 * Runs the app-open ads and the launch sequence around them: starts MAX and AdMob, loads the
 * launch ad, leaves the splash scene, and shows further ads when the app regains focus. Network
 * callbacks and timers mostly do no heavy work themselves; they raise flags that OnFrame picks up
 * and turns into a scene switch, a show or a load. Both networks meet in onOpenAdLoaded, which
 * decides whether a loaded ad is shown at once or kept. A timer started before the networks bounds
 * the wait on the splash, and interstitials and rewarded ads are loaded once per network after its
 * SDK is up.
 */
#include "sdk/ads/OpenAdsManager.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MethodHandler.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/vendors/admob/AppOpenAd.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/consent/ConsentInformation.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/AdmobRVInter.h"
#include "sdk/ads/InterestitialsManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/RVManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/AdData.h"
#include "sdk/config/PlaceholderReader.h"

engine::Ref<OpenAdsManager> OpenAdsManager::_Instance;

namespace {

// Seconds to wait on the splash when there is no SDK object to read the configured wait from.
constexpr float kBuiltInMaxWait = 10.f;

engine::Clock::TimePoint UtcNow() {
    return engine::Engine::Current().clock().UtcNow();
}

// Without Firebase the answer is no, so the launch goes to the menu without an ad.
bool LaunchAdWanted() {
    FirebaseManager* firebase = FirebaseManager::Instance();
    return firebase && firebase->shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
}

// The rewarded-interstitial section asks for AdMob rewarded interstitials.
bool RVIntersOnAdmob(const PlaceholderReader& reader) {
    // A missing reader section counts as no, the same as a disabled one.
    const std::optional<Placeholder> section = reader.getPlceHolderObj(reader.RVInterPlaceholder);
    return section && section->RVInter.Enabled && section->RVInter.Network == AdType::NetworkAdmob;
}

}  // namespace

OpenAdsManager::OpenAdsManager() : loadTime(UtcNow()) {}

OpenAdsManager::~OpenAdsManager() = default;

OpenAdsManager* OpenAdsManager::Instance() {
    return engine::FindInstance(_Instance);
}

void OpenAdsManager::OnCreate() {
    if (!engine::ClaimInstance(_Instance, this)) {
        // The first manager serves the whole run; a copy brought in by a
        // reloaded scene must not run the start-up a second time.
        gameObject().engine().Objects().Destroy(&gameObject());
    }
}

void OpenAdsManager::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void OpenAdsManager::log(const std::string& msg) {
    if (Tallyra* sdk = sdk_.get()) sdk->log("OpenAdsManager: " + msg);
}

// Handlers use this to tell a launch ad from one shown later. Without an SDK object it answers
// false, so the splash-specific steps are skipped.
bool OpenAdsManager::SplashShown() const {
    Tallyra* sdk = sdk_.get();
    return sdk && sdk->session.currentActiveSceneName == sdk->scene.SplashSceneName;
}

// Each flag is lowered before its work starts, so that work can raise it again for a later frame.
// The order matters as well: a menu request raised in step 1 is served by step 2 in the same
// frame.
void OpenAdsManager::OnFrame() {
    Tallyra* sdk = sdk_.get();

    // 1. Hand-over from the SDK's start-up.
    if (StartOpenAdLogic) {
        log("StartOpenAdLogic Started.");
        StartOpenAdLogic = false;
        const bool online =
            sdk ? sdk->checkForInternetOnly()
                : gameObject().engine().app().reachability() != engine::Reachability::None;
        // Being offline asks for the menu but does not end the start-up: the timer and the network
        // initialisation below still run.
        if (!online) {
            log("Fail Safe for OpenAds No Internet.");
            menuCallingPlace = "FailSafeOpenAds";
            shouldSetMainMenu = true;
        }
        if (!LaunchAdWanted()) shouldSetMainMenu = true;
        // A second hand-over replaces the running timer; two of them could each report a time-out.
        if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
        // Started before the networks, so the limit covers SDK initialisation as well as the
        // loading of the ad.
        CR_MaxWaitToSwitchScenes = StartRoutine(MaxWaitToSwitchScenes());
        InitMaxSDK();
    }

    // 2. Leave the splash, once per run.
    if (shouldSetMainMenu && !mainMenuSet) {
        shouldSetMainMenu = false;
        if (sdk) sdk->setMainmenuScene(menuCallingPlace);
        mainMenuSet = true;
        // Harmless if the ads were already requested: loadIntersAndRVs keeps a mark per network
        // and skips one whose SDK is not up yet.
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

// Upper limit for the stay on the splash. The wait is read once at the start, so a later change of
// the switch does not alter a running timer.
engine::Routine OpenAdsManager::MaxWaitToSwitchScenes() {
    Tallyra* sdk = sdk_.get();
    float wait = sdk ? sdk->switches.maxWaitToShowOpenAd : kBuiltInMaxWait;
    co_await engine::WaitSeconds{wait};
    // The splash was left in time, so neither the menu nor the late-ad flag is touched.
    if (!SplashShown()) co_return;
    log("Scene Switched after Waiting for Ad. " + engine::ToText(wait) + "S");
    menuCallingPlace = "MaxWaitToSwitchScenes";
    shouldSetMainMenu = true;
    // Makes the next showOpenAds drop its ad. With a wait of 10 seconds and an ad that loads after
    // 12, onOpenAdLoaded raises ShowOpenAd, showOpenAds finds this flag, lowers it and returns,
    // and the menu is not covered by a late launch ad.
    TimerOverForOpenAdToShow = true;
    SendStartTimeEvent();
    // An empty handle tells the other methods that there is no timer left to stop.
    CR_MaxWaitToSwitchScenes = {};
}

// Suspends once before asking for the menu, so the request is made outside the SDK callback that
// started the routine. The switch itself is left to OnFrame.
engine::Routine OpenAdsManager::DelayedLoadMenu() {
    co_await engine::WaitSeconds{0};
    menuCallingPlace = "DelayedLoadMenu";
    shouldSetMainMenu = true;
    CR_DelayedLoadMenu = {};
}

void OpenAdsManager::SendStartTimeEvent() {
    // The timer, LeaveWithoutLaunchAd and showOpenAds all call this; the first to succeed reports
    // the time. The mark is set at the very end, so a call without an SDK object leaves the report
    // to a later one.
    if (logOnce) return;
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    const auto elapsed = UtcNow() - sdk->session.SDKStartTime;
    // The cast drops fractions: a start that took 7.9 seconds is reported as 7.
    const auto seconds = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    sdk->logEventWithIntValueParameter("SDKStartTime", "Seconds", seconds);
    log("SDK Start Time is " + engine::ToText(static_cast<int>(seconds)));
    logOnce = true;
}

void OpenAdsManager::LeaveWithoutLaunchAd() {
    SendStartTimeEvent();
    // The stored handle keeps a second caller from starting another routine while one is pending,
    // and a menu already set needs none.
    if (!mainMenuSet && !CR_DelayedLoadMenu) CR_DelayedLoadMenu = StartRoutine(DelayedLoadMenu());
}

// Starts MAX first. AdMob follows from the MAX callback, or directly from here when MAX is off or
// already up. With neither network enabled no callback comes, and a launch still waiting for an ad
// leaves the splash through the timer.
void OpenAdsManager::InitMaxSDK() {
    PlaceholderReader* reader = reader_.get();
    Tallyra* sdk = sdk_.get();
    if (reader && sdk && RVIntersOnAdmob(*reader)) sdk->enabelRVInterAds();

    if (!reader || !reader->isMaxEnabled || MaxSDKInitted) {
        if (reader && reader->isAdmobEnabled) InitAdmobSDK();
        log("There is No Ad Enabled for Max therefore not initializing Max SDK.");
        return;
    }

    engine::Engine& e = gameObject().engine();
    auto& max = e.Service<vendors::max::MaxSdk>();
    // Separate from MaxSDKInitted, which stays false until MAX answers. A second call during that
    // time would otherwise add another subscription.
    if (!maxInitHooked_) {
        maxInitHooked_ = true;
        // The callback can arrive after this manager is destroyed, so it holds a Ref and checks it
        // instead of capturing this.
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

    // A failure to get the id is logged and start-up goes on; MAX can run without it.
    try {
        // MAX ties its users to the same id AppsFlyer measures them by.
        max.SetUserId(e.Service<vendors::appsflyer::AppsFlyer>().getAppsFlyerId());
    } catch (const std::exception& error) {
        log(std::string("Exception while setting MAX User ID ") + error.what());
    }

    // Consent and user id are handed over before this call so that they are in place when MAX
    // starts requesting.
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
    // Must come before LoadOpenAds below, since the result of a MAX load is reported through these
    // events alone.
    RegisterMaxAppOpenCallbacks();

    Tallyra* sdk = sdk_.get();
    if (sdk && sdk->switches.isTestModeEnabled) {
        max.ShowMediationDebugger();
    } else {
        max.SetCreativeDebuggerEnabled(false);
    }
    // Set before loadIntersAndRVs can run further down, because that method skips MAX while this
    // is false.
    MaxSDKInitted = true;

    PlaceholderReader* reader = reader_.get();
    const std::optional<Placeholder> openAds =
        reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    // A launch ad carried by another network is left to OnAdmobSdkInitialized, which tests the
    // opposite condition. With the same configuration, one of the two callbacks handles the launch
    // ad, not both.
    if (openAds && openAds->OpenAd.Network == AdType::NetworkMax) {
        if (!LaunchAdWanted()) {
            LeaveWithoutLaunchAd();
        } else {
            LoadOpenAds(true);
        }
    }

    // With AdMob enabled, its callback calls loadIntersAndRVs for both networks, so the MAX ads
    // may wait for AdMob to finish. Otherwise nothing else follows and they are requested here.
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
        // The handlers change plain members and scene objects without locks, so AdMob has to
        // deliver its events on the main thread.
        ads.SetRaiseAdEventsOnMainThread(true);
        engine::Ref<OpenAdsManager> self(this);
        ads.Initialize([self](const vendors::admob::InitializationStatus& status) {
            if (OpenAdsManager* manager = self.get()) manager->OnAdmobSdkInitialized(status);
        });
        return;
    }
    PlaceholderReader* reader = reader_.get();
    const bool admobEnabled = reader && reader->isAdmobEnabled;
    log("There is No Ad Enabled for Admob therefore not initializing Admob SDK." +
        engine::ToText(admobEnabled) + " " + engine::ToText(AdmobSDKInitted));
}

void OpenAdsManager::OnAdmobSdkInitialized(const vendors::admob::InitializationStatus& /*status*/) {
    if (AdmobSDKInitted) {
        log("Admob SDK Initialized Again. Ignored.");
        return;
    }
    // Set first, because loadIntersAndRVs at the end skips AdMob while this is false.
    AdmobSDKInitted = true;

    PlaceholderReader* reader = reader_.get();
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

// Can be called repeatedly. If MAX is up and AdMob is not, the first call requests the MAX ads and
// marks them; the call from the AdMob callback then handles the AdMob half alone. Without a reader
// nothing is marked, so a later call can still do the work.
void OpenAdsManager::loadIntersAndRVs() {
    PlaceholderReader* reader = reader_.get();
    if (!reader) return;
    // A scene without one of the managers loads what it has and says what
    // it lacks.
    auto loadInters = [this] {
        if (InterestitialsManager* inters = interstitials_.get()) {
            inters->loadInterestitials();
        } else {
            log("INTER MANAGER IS NULL.");
        }
    };
    auto loadRVs = [this] {
        if (RVManager* rvs = rewardedVideos_.get()) {
            rvs->loadRewardedVideoAds();
        } else {
            log("RV MANAGER IS NULL.");
        }
    };
    if (MaxSDKInitted && !AdLoadCallSentForMax) {
        if (reader->areInterMax) {
            log("Call sent to load Max Inter");
            loadInters();
        }
        if (reader->areRewardedMax) {
            log("Call sent to load Max RV");
            loadRVs();
        }
        // Marked even when a manager was missing or nothing was enabled, so this network is not
        // tried again by later calls.
        AdLoadCallSentForMax = true;
    }
    if (AdmobSDKInitted && !AdLoadCallSentForAdmob) {
        if (reader->areInterAdmob) {
            log("Call sent to load Admob Inter");
            loadInters();
        }
        if (reader->areRewardedAdmob) {
            log("Call sent to load Admob RV");
            loadRVs();
        }
        // Rewarded interstitials are requested in the AdMob half alone; the MAX half has no
        // counterpart.
        if (RVIntersOnAdmob(*reader)) {
            log("Call sent to load Admob RV Inter");
            if (AdmobRVInter* rvInter = rewardedInterstitials_.get()) {
                rvInter->loadAdmobRVInter();
            } else {
                log("RV INTER MANAGER IS NULL.");
            }
        }
        AdLoadCallSentForAdmob = true;
    }
}

void OpenAdsManager::RegisterMaxAppOpenCallbacks() {
    // Handlers subscribed twice would log the same revenue twice and run the close steps again.
    if (maxAppOpenHooked_) return;
    maxAppOpenHooked_ = true;
    auto& events = gameObject().engine().Service<vendors::max::MaxSdk>().AppOpen;
    engine::SubscribeMethod(events.OnAdDisplayedEvent, this,
                            &OpenAdsManager::HandleAdDidPresentFullScreenContent);
    engine::SubscribeMethod(events.OnAdDisplayFailedEvent, this,
                            &OpenAdsManager::HandleAdFailedToPresentFullScreenContent);
    engine::SubscribeMethod(events.OnAdHiddenEvent, this,
                            &OpenAdsManager::HandleAdDidDismissFullScreenContent);
    engine::SubscribeMethod(events.OnAdLoadFailedEvent, this, &OpenAdsManager::onOpenAdFailed);
    engine::SubscribeMethod(events.OnAdLoadedEvent, this, &OpenAdsManager::onOpenAdLoaded);
    engine::SubscribeMethod(events.OnAdRevenuePaidEvent, this,
                            &OpenAdsManager::OnAdRevenuePaidEvent);
    engine::SubscribeMethod(events.OnAdClickedEvent, this, &OpenAdsManager::onClick);
}

// ---- app-open ads

bool OpenAdsManager::OpenAdsOnMax() const {
    PlaceholderReader* reader = reader_.get();
    const std::optional<Placeholder> openAds =
        reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    return openAds && openAds->OpenAd.Network == AdType::NetworkMax;
}

void OpenAdsManager::SetBackground(bool active) {
    Tallyra* sdk = sdk_.get();
    if (sdk && sdk->scene.OpenAdBG) sdk->scene.OpenAdBG->SetActive(active);
}

void OpenAdsManager::LeaveSplash(const char* reason) {
    // Outside the splash this does nothing, so failure handlers can call it without knowing
    // whether the ad was a launch ad.
    if (!SplashShown()) return;
    menuCallingPlace = reason;
    shouldSetMainMenu = true;
    // A timer running out after this point could raise TimerOverForOpenAdToShow and make a later
    // ad be dropped.
    if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
    CR_MaxWaitToSwitchScenes = {};
}

void OpenAdsManager::RetryPreload() {
    // Allows three retries in a row: the counter goes 0, 1, 2, 3, and the next call returns. A
    // successful load sets it back to 0. Without preloading there is no retry.
    if (!preLoadOpenAd || OpenAdFailedCounter > 2) return;
    loadOpenAdsForPreloading = true;
    log("OpenAd Pre Loading is Enabled, Loading OpenAd");
    ++OpenAdFailedCounter;
}

// Notes what was on screen before hiding it. MaxBanners lowers its shown flag when it hides, so
// that flag could not tell ShowBannersAfterOpenAd what to restore.
void OpenAdsManager::HideBannersForOpenAd() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (sdk->banners.bannerBeingShown) {
        sdk->banners.OpenAdCheck_BannerBeingShown = true;
        sdk->hideBanner();
    }
    if (sdk->banners.BigbannerBeingShown) {
        sdk->banners.OpenAdCheck_BigBannerBeingShown = true;
        sdk->hideBigBanner();
    }
}

// Brings back what HideBannersForOpenAd noted. Each note is lowered before use, so a second call
// shows nothing more.
void OpenAdsManager::ShowBannersAfterOpenAd() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    AdmobBanners* admob = admobBanners_.get();
    MaxBanners* max = maxBanners_.get();
    if (sdk->banners.OpenAdCheck_BannerBeingShown) {
        sdk->banners.OpenAdCheck_BannerBeingShown = false;
        // Positions for both networks are passed, as this method does not know which one carries
        // the banner. If the MAX manager is absent, the fallback equals that manager's own
        // starting position.
        sdk->ShowBanner(
            sdk->banners.Placeholder_Banner, sdk->banners.banner_subPlaceholder,
            admob ? admob->CurrentSimpleBannerSize : vendors::admob::AdSize::Banner(),
            admob ? admob->CurrentSimpleBannerPosition : vendors::admob::AdPosition::Top,
            max ? max->CurrentSimpleBannerPosition : vendors::max::BannerPosition::TopCenter,
            sdk->banners.mBannerExpandable);
    }
    if (sdk->banners.OpenAdCheck_BigBannerBeingShown) {
        sdk->banners.OpenAdCheck_BigBannerBeingShown = false;
        sdk->showBigBanner(
            sdk->banners.Placeholder_BigBanner, sdk->banners.Bigbanner_subPlaceholder,
            admob ? admob->CurrentBigBannerPosition : vendors::admob::AdPosition::BottomLeft,
            max ? max->CurrentBigBannerPosition : vendors::max::AdViewPosition::BottomLeft);
    }
}

void OpenAdsManager::LoadOpenAds(bool isStartUpOpenAd) {
    // onOpenAdLoaded reads this when the ad arrives: a launch ad is shown at once even with
    // preloading on.
    isStartOpenAd = isStartUpOpenAd;
    // On a gated device the launch goes to the menu without an ad, and the timer is stopped since
    // nothing is being waited for. A later load simply ends here.
    if (AdManagerRules::PoorDeviceGateHolds()) {
        if (isStartUpOpenAd) {
            if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
            CR_MaxWaitToSwitchScenes = {};
            menuCallingPlace = "QualityPooer";
            shouldSetMainMenu = true;
        }
        return;
    }
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // MAX answers through the events hooked in RegisterMaxAppOpenCallbacks, so there is no
    // callback to pass.
    if (OpenAdsOnMax()) {
        log("Max OpenAd Logic Started.");
        gameObject().engine().Service<vendors::max::MaxSdk>().LoadAppOpenAd(
            sdk->keys.ApplovinOpenAdID);
        return;
    }
    adRequest = std::make_shared<vendors::admob::AdRequest>();
    // Numbers the loads so that the latest one counts, and counts once. If load 1 is still open
    // when load 2 starts, the answer to 1 finds the serial at 2 and is dropped. A repeated answer
    // to 2 is dropped because admobLoadAnswered_ is already 2.
    const std::uint64_t serial = ++admobLoadSerial_;
    engine::Ref<OpenAdsManager> self(this);
    vendors::admob::AppOpenAd::Load(
        gameObject().engine(), sdk->keys.AdmobOpenAdID, *adRequest,
        [self, serial](std::shared_ptr<vendors::admob::AppOpenAd> ad,
                       const vendors::admob::LoadAdError* error) {
            OpenAdsManager* m = self.get();
            if (!m || serial != m->admobLoadSerial_ || m->admobLoadAnswered_ == serial) {
                // Nobody keeps the ad of a dropped answer, so it is released here.
                if (ad) ad->Destroy();
                return;
            }
            m->admobLoadAnswered_ = serial;
            m->openAdLoadCallback(std::move(ad), error);
        });
    log("Loading Admob OpenAds!");
}

void OpenAdsManager::openAdLoadCallback(std::shared_ptr<vendors::admob::AppOpenAd> ad,
                                        const vendors::admob::AdError* error) {
    // An ad that arrives together with an error is treated as a failure.
    if (!ad || error) {
        log("Failed to load the open ad. (reason: {0}) " +
            (error ? error->GetMessage() : std::string()));
        SetBackground(false);
        LeaveSplash("openAdLoadCallbackFailed");
        return;
    }
    engine::Log::Debug("Admob App open ad loaded with response : " +
                       ad->GetResponseInfo().ToString());
    // A spare ad that is replaced is destroyed, but one on screen is left to finish. Its closing
    // is still recognised, because the handlers compare against admobShown_ and not against
    // appOpenAd.
    if (appOpenAd && appOpenAd != ad && !appOpenAd->IsShowing()) appOpenAd->Destroy();
    appOpenAd = std::move(ad);
    // Handlers are attached before the ad can be shown; onOpenAdLoaded just raises a flag, and the
    // show follows from OnFrame.
    RegisterEventHandlers(appOpenAd);
    // Joins the MAX path. The arguments can be empty because that method does not use them.
    onOpenAdLoaded({}, {});
}

void OpenAdsManager::RegisterEventHandlers(const std::shared_ptr<vendors::admob::AppOpenAd>& ad) {
    engine::Ref<OpenAdsManager> self(this);
    // Serves as an identity to compare with admobShown_ and is not dereferenced. Capturing the
    // shared pointer in the ad's own handlers would make the ad keep itself alive.
    const vendors::admob::AppOpenAd* raw = ad.get();
    engine::SubscribeMethod(ad->OnAdPaid, this, &OpenAdsManager::OnAdmobPaid);
    ad->OnAdImpressionRecorded.Subscribe(
        [] { engine::Log::Debug("App open ad recorded an impression."); });
    // Looks up both services when the click happens, so it does not depend on this manager still
    // existing.
    ad->OnAdClicked.Subscribe([] {
        engine::Log::Debug("App open ad was clicked.");
        Tallyra* sdk = Tallyra::Instance();
        FirebaseManager* firebase = FirebaseManager::Instance();
        if (sdk && firebase)
            firebase->logAdmobData(FirebaseManager::AdStatus::AdClick,
                                   FirebaseManager::AdFormats::OpenAd,
                                   sdk->fullScreen.Placeholder_OpenAd, "OpenAd", nullptr);
    });
    ad->OnAdFullScreenContentOpened.Subscribe([self, raw] {
        if (auto* m = self.get()) m->OnAdmobOpened(raw);
    });
    ad->OnAdFullScreenContentClosed.Subscribe([self, raw] {
        if (auto* m = self.get()) m->OnAdmobClosed(raw);
    });
    ad->OnAdFullScreenContentFailed.Subscribe([self, raw](const vendors::admob::AdError& error) {
        if (auto* m = self.get()) m->OnAdmobFailedToShow(raw, error.GetMessage());
    });
}

// Shows the ready ad of the configured network. Where none can be shown it removes the background,
// leaves the splash on the MAX path, and with preloading on requests the next ad.
void OpenAdsManager::showOpenAds() {
    SendStartTimeEvent();
    // Works once: the flag is lowered as one show is dropped, so the next request goes through.
    if (TimerOverForOpenAdToShow) {
        log("Timer Over For OpenAd To Show");
        TimerOverForOpenAdToShow = false;
        return;
    }
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    if (!sdk) return;
    if (OpenAdsOnMax()) {
        auto& max = gameObject().engine().Service<vendors::max::MaxSdk>();
        // The MAX request is logged after this check, whereas the AdMob branch logs its request
        // before testing for an ad. The AdRequest counts of the two networks therefore do not mean
        // the same.
        if (max.IsAppOpenAdReady(sdk->keys.ApplovinOpenAdID)) {
            log("Open Ad Show call Started.");
            if (isShowingOpenAd) {
                log("Open Ad Not Available, Already Showing. Returning.");
                return;
            }
            if (firebase)
                firebase->logMaxAdData(FirebaseManager::AdStatus::AdRequest,
                                       FirebaseManager::AdFormats::OpenAd,
                                       sdk->fullScreen.Placeholder_OpenAd, "OpenAd", nullptr);
            HideBannersForOpenAd();
            max.ShowAppOpenAd(sdk->keys.ApplovinOpenAdID);
            SetBackground(true);
            return;
        }
        log("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
        SetBackground(false);
        LeaveSplash("ShowOpenAd-MaxNotReady");
    } else {
        if (firebase)
            firebase->logAdmobData(FirebaseManager::AdStatus::AdRequest,
                                   FirebaseManager::AdFormats::OpenAd,
                                   sdk->fullScreen.Placeholder_OpenAd, "OpenAd", nullptr);
        if (appOpenAd && appOpenAd->CanShowAd() && !isShowingOpenAd) {
            SetBackground(true);
            HideBannersForOpenAd();
            // Set before Show, so that an event raised during the call already matches this ad.
            admobShown_ = appOpenAd.get();
            appOpenAd->Show();
            return;
        }
        SetBackground(false);
        log("App open ad is not ready yet.");
    }
    // Reached when no ad went up. With preloading on, the ad loaded here is not a launch ad, so
    // onOpenAdLoaded keeps it for a later show.
    if (preLoadOpenAd) LoadOpenAds(false);
}

void OpenAdsManager::OnAdmobOpened(const vendors::admob::AppOpenAd* ad) {
    // Events of an ad other than the one last shown are ignored.
    if (ad != admobShown_) return;
    isShowingOpenAd = true;
    log("Displayed app open ad with Network QZ");
}

void OpenAdsManager::OnAdmobClosed(const vendors::admob::AppOpenAd* ad) {
    // One close per show, whatever the network repeats.
    if (ad != admobShown_) return;
    // Clearing this makes a repeated close fail the comparison above.
    admobShown_ = nullptr;
    Tallyra* sdk = sdk_.get();
    log("Closed app open ad");
    SetBackground(false);
    isShowingOpenAd = false;
    // Restarts the 30 second gap that shouldShowOpenAdOnAppStateChanged demands. For a launch ad
    // the value is overwritten below: with adTimerInter at 40 the last ad then appears to be 40
    // seconds old.
    if (sdk) sdk->fullScreen.lastAdShownTime = UtcNow();
    ShowBannersAfterOpenAd();
    if (SplashShown()) {
        if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
        CR_MaxWaitToSwitchScenes = {};
        menuCallingPlace = "OnAdFullScreenContentClosed";
        shouldSetMainMenu = true;
        // The launch ad does not count towards the interstitial spacing.
        if (sdk)
            sdk->fullScreen.lastAdShownTime =
                UtcNow() - std::chrono::seconds(sdk->switches.adTimerInter);
    }
    // An AdMob app-open ad can be shown once, so the reference is dropped and a new one has to be
    // loaded.
    appOpenAd.reset();
    if (preLoadOpenAd) {
        // Requested directly, without touching OpenAdFailedCounter, since a normal close is not a
        // failure.
        loadOpenAdsForPreloading = true;
        log("OpenAd Pre Loading is Enabled, Loading OpenAd");
    }
}

void OpenAdsManager::OnAdmobFailedToShow(const vendors::admob::AppOpenAd* ad,
                                         const std::string& message) {
    if (ad != admobShown_) return;
    admobShown_ = nullptr;
    log("Failed to present the ad (reason: {0}) " + message);
    SetBackground(false);
    // The banners were taken down before Show, so they have to return although no ad appeared.
    ShowBannersAfterOpenAd();
    LeaveSplash("OnAdFullScreenContentFailed");
    isShowingOpenAd = false;
    RetryPreload();
}

// Reports revenue at once in the main menu; in other scenes the record is handed to the SDK
// object's buffer.
void OpenAdsManager::OnAdmobPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (sdk->isSceneMainMenu()) {
        Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, FirebaseManager::AdFormats::OpenAd);
        if (FirebaseManager* firebase = firebase_.get())
            firebase->logAdmobData(FirebaseManager::AdStatus::AdPaid,
                                   FirebaseManager::AdFormats::OpenAd,
                                   sdk->fullScreen.Placeholder_OpenAd, "OpenAd", &value);
        return;
    }
    // The event passes a reference, so the value is copied into shared ownership to outlive this
    // call.
    sdk->setBufferDataObjs(
        AdData::ForAdmob(FirebaseManager::AdStatus::AdPaid, FirebaseManager::AdFormats::OpenAd,
                         sdk->fullScreen.Placeholder_OpenAd, "OpenAd",
                         std::make_shared<const vendors::admob::AdValue>(value)));
}

// Decides whether regaining focus brings up an ad. With preloading the kept ad is shown from
// OnFrame; without it a load starts here, and onOpenAdLoaded raises ShowOpenAd when the ad
// arrives.
void OpenAdsManager::checkForOpenAdsOnStateChanged(bool focus) {
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (focus && sdk->getShowMultipleOpenAds() && shouldShowOpenAdOnAppStateChanged() &&
        !sdk->fullScreen.AdShowingAtTheMoment) {
        sdk->fullScreen.Placeholder_OpenAd = Tallyra::Placeholders::Revive;
        SetBackground(true);
        // A time-out left over from the launch would otherwise make showOpenAds drop this ad.
        TimerOverForOpenAdToShow = false;
        if (preLoadOpenAd) {
            ShowOpenAd = true;
        } else {
            LoadOpenAds(false);
        }
        log("Showing OpenAd on State Changed with Preload Value " + engine::ToText(preLoadOpenAd));
        return;
    }
    // The conditions are evaluated again so that the log shows each one. The gate writes its own
    // log line, which can therefore appear twice for one refusal.
    const bool multiple = sdk->getShowMultipleOpenAds();
    const bool gate = shouldShowOpenAdOnAppStateChanged();
    log("Cannot Show Open Ads on State Changed." + engine::ToText(multiple) + " : " +
        engine::ToText(gate) + " : " + engine::ToText(!sdk->fullScreen.AdShowingAtTheMoment));
    SetBackground(false);
}

bool OpenAdsManager::shouldShowOpenAdOnAppStateChanged() const {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return false;
    const double since =
        std::chrono::duration<double>(UtcNow() - sdk->fullScreen.lastAdShownTime).count();
    // The cast is needed because log is not const; the call changes no member of this manager.
    const_cast<OpenAdsManager*>(this)->log(
        "Pause OpenAds Value is:" + engine::ToText(sdk->isOpenAdsPaused()) +
        " & LastAdShow Time: " + engine::ToText(since));
    // The gap must be more than 30 seconds: exactly 30.0 is refused, 30.5 passes.
    if (!(since > 30.0) || sdk->isOpenAdsPaused()) return false;
    PlaceholderReader* reader = reader_.get();
    const std::optional<Placeholder> openAds =
        reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    // Without a section the threshold is 0. With a threshold of 3, sessions 1 and 2 get no ad on
    // return and session 3 does.
    const std::int32_t resumeSession = openAds ? openAds->OpenAd.ResumeOpenAdSessionNumber : 0;
    return sdk->session.SDKsessionNumber >= resumeSession;
}

// ---- MAX app-open events

void OpenAdsManager::onOpenAdLoaded(const std::string&, const vendors::max::AdInfo&) {
    loadTime = UtcNow();
    if (isStartOpenAd) {
        ShowOpenAd = true;
        isStartOpenAd = false;
    } else if (!preLoadOpenAd) {
        ShowOpenAd = true;
    }
    OpenAdFailedCounter = 0;
}

void OpenAdsManager::onOpenAdFailed(const std::string&, const vendors::max::ErrorInfo& errorInfo) {
    log("Failed to load the open ad. (reason: {0}) " + errorInfo.Message);
    SetBackground(false);
    LeaveSplash("onOpenAdFailed");
    // The retry goes through LoadOpenAds(false), so an ad that replaces a failed launch ad is
    // kept, not shown on arrival.
    RetryPreload();
}

void OpenAdsManager::HandleAdDidPresentFullScreenContent(const std::string&,
                                                         const vendors::max::AdInfo& adInfo) {
    // On the splash the background stays up behind the ad until it closes, which hides the scene
    // until the menu is set.
    if (!SplashShown()) SetBackground(false);
    isShowingOpenAd = true;
    log("Displayed app open ad with network: " + adInfo.NetworkName);
}

void OpenAdsManager::HandleAdFailedToPresentFullScreenContent(
    const std::string&, const vendors::max::ErrorInfo& errorInfo, const vendors::max::AdInfo&) {
    log("Failed to present the ad (reason: {0}) " + errorInfo.Message);
    isShowingOpenAd = false;
    // showOpenAds hid the banners before asking MAX to show, so a failed show has to restore them.
    ShowBannersAfterOpenAd();
    LeaveSplash("HandleAdFailedToPresentFullScreenContent");
    SetBackground(false);
}

void OpenAdsManager::HandleAdDidDismissFullScreenContent(const std::string&,
                                                         const vendors::max::AdInfo&) {
    // A close of an ad that is not on screen is a repeated report.
    if (!isShowingOpenAd) return;
    Tallyra* sdk = sdk_.get();
    log("Closed app open ad");
    SetBackground(false);
    isShowingOpenAd = false;
    // After a launch ad the last-shown time is set back by adTimerInter, so the interstitial
    // spacing has already passed. After a later ad it is the present time, and the gap starts
    // anew.
    if (SplashShown()) {
        menuCallingPlace = "HandleAdDidDismissFullScreenContent";
        shouldSetMainMenu = true;
        if (sdk)
            sdk->fullScreen.lastAdShownTime =
                UtcNow() - std::chrono::seconds(sdk->switches.adTimerInter);
        if (CR_MaxWaitToSwitchScenes) StopRoutine(CR_MaxWaitToSwitchScenes);
        CR_MaxWaitToSwitchScenes = {};
    } else {
        if (sdk) sdk->fullScreen.lastAdShownTime = UtcNow();
        log("Setting LAST at HandleAdDidDismissFullScreenContent else ");
    }
    ShowBannersAfterOpenAd();
    // Loads the next ad if preloading is on. This uses up one step of the retry counter, which the
    // next successful load clears.
    RetryPreload();
}

void OpenAdsManager::onClick(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    if (sdk && firebase)
        firebase->logMaxAdData(FirebaseManager::AdStatus::AdClick,
                               FirebaseManager::AdFormats::OpenAd,
                               sdk->fullScreen.Placeholder_OpenAd, "OpenAd", &adInfo);
}

void OpenAdsManager::OnAdRevenuePaidEvent(const std::string&, const vendors::max::AdInfo& adInfo) {
    // Comes before the SDK check, so the impression is logged even when the rest of the method
    // cannot run.
    AdManagerRules::LogMaxAdImpression(adInfo);
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (sdk->isSceneMainMenu()) {
        Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, FirebaseManager::AdFormats::OpenAd);
        if (FirebaseManager* firebase = firebase_.get())
            firebase->logMaxAdData(FirebaseManager::AdStatus::AdPaid,
                                   FirebaseManager::AdFormats::OpenAd,
                                   sdk->fullScreen.Placeholder_OpenAd, "OpenAd", &adInfo);
        return;
    }
    // As on the AdMob side, the ad info is copied because the buffered record outlives the event.
    sdk->setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                          FirebaseManager::AdFormats::OpenAd,
                                          sdk->fullScreen.Placeholder_OpenAd, "OpenAd",
                                          std::make_shared<const vendors::max::AdInfo>(adInfo)));
}
