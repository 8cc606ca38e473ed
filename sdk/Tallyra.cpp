/*
 * Keeps one SDK object registered for the run and drives what it does between scene loads. OnFrame
 * picks up work that other parts of the SDK have flagged and runs it on the engine's frame.
 * OnFocus decides whether a return to the app may show an open ad, and pauseOpenAds holds that
 * back while something else, such as a store update, has taken the focus. The update is a chain of
 * routines, each starting the next: check, start, complete. The ad-break timer is a routine that
 * restarts itself until it is stopped.
 */
#include "sdk/Tallyra.h"

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/vendors/play/AppUpdateManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/PlaceholderReader.h"
#include "sdk/device/GooglePlayReviewManager.h"

engine::Ref<Tallyra> Tallyra::_Instance;

namespace {

// Falls back to the system clock when no engine is current, so an SDK object can be built before
// or without one. The cast brings the system clock's own tick to nanoseconds.
engine::Clock::TimePoint UtcNowOrSystem() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) return e->clock().UtcNow();
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

}  // namespace

Tallyra::Tallyra() {
    // One clock reading serves both fields, so they start equal, and the last-ad time begins at
    // construction instead of at the clock's epoch.
    fullScreen.lastAdShownTime = UtcNowOrSystem();
    session.SDKStartTime = fullScreen.lastAdShownTime;
}

Tallyra::~Tallyra() = default;

Tallyra* Tallyra::Instance() {
    if (Tallyra* registered = _Instance.get()) return registered;
    // The first look-up that finds the SDK object also keeps it across loads.
    Tallyra* found = engine::FindInstance(_Instance);
    if (found) found->gameObject().engine().Objects().KeepAcrossLoads(&found->gameObject());
    return found;
}

std::int32_t Tallyra::getSessionNumber() {
    Tallyra* sdk = Instance();
    return sdk ? sdk->session.SDKsessionNumber : 0;
}

void Tallyra::SdkLog(Tallyra* sdk, const std::string& text) {
    if (sdk) {
        sdk->log(text);
        return;
    }
    // With no object there is no EnableLogs to ask, so this line prints unconditionally, while the
    // branch above stays subject to the switch.
    engine::Log::Debug("Tallyra: " + text);
}

std::string Tallyra::CurrentDay(const Tallyra* sdk) {
    return std::to_string(sdk ? sdk->session.UserDayPlayingTheGame : 0);
}

void Tallyra::log(const std::string& text) {
    if (switches.EnableLogs) {
        engine::Log::Debug("Tallyra: " + text);
        return;
    }
    if (logOnce) {
        logOnce = false;
        engine::Log::Debug("Tallyra: All Logs are Disabled");
    }
}

void Tallyra::OnCreate() {
    // A second SDK object (the splash loaded again) is left alone: neither
    // registered nor removed, so the first one keeps serving the run.
    if (_Instance) return;
    // Called for its effect, which is to register the object and keep it across loads; the result
    // is not needed.
    Instance();
}

void Tallyra::OnSceneLoaded(const std::string& /*scene*/, engine::LoadMode /*mode*/) {
    // The active scene, which after an additive load is not the one just loaded.
    session.currentActiveSceneName = gameObject().engine().Scenes().activeSceneName();
}

void Tallyra::OnDisable() {
    // The flag makes a repeated disable harmless: the token is given back once.
    if (sceneLoadedHooked_) {
        gameObject().engine().Scenes().sceneLoaded.Unsubscribe(sceneLoadedToken_);
        sceneLoadedHooked_ = false;
    }
}

void Tallyra::OnFrame() {
    // Three flags carry work from outside answers to this thread, in this order.
    if (StartFirebaseInitialization) {
        // Cleared before the call, so a request raised while the call runs is kept for the next
        // frame.
        StartFirebaseInitialization = false;
        firebase_.get()->InitializeFirebase();
    }
    if (flg_openGoogleReviewDialog) {
        flg_openGoogleReviewDialog = false;
        OpenStoreReview();
    }
    if (logLTV) updateUserLevelLTVOnMainThread();
    if (!byteBrewBacklog_.empty()) DrainByteBrewBacklog();
}

void Tallyra::OpenStoreReview() {
    // A scene without a review manager has no store review to open.
    if (GooglePlayReviewManager* review = review_.get()) review->ShowRateUsDialog();
}

// The order of the checks matters. The first focus event is used up whatever its value, and with
// no network the event ends before the pause is looked at. A pause then takes precedence over the
// configuration and the choice of network.
void Tallyra::OnFocus(bool focus) {
    // A second SDK object is not the run's SDK: the registered one answers.
    if (Instance() != this) return;
    // The focus event that comes with the launch is not a return to the app.
    if (FocusCounter < 1) {
        FocusCounter = 1;
        return;
    }
    if (gameObject().engine().app().reachability() == engine::Reachability::None) return;
    if (!focus) {
        log("The App is in Bckground");
        return;
    }
    log("The App is No Longer in Bckground");
    // A return during a pause shows no ad; it starts the countdown that ends the pause, so a later
    // return can show one.
    if (pauseOpenAds) {
        log("Cannot Show Open Ads because they are Temporarily Disabled.");
        enableOpenAdsWhichWereTemporarilyPaused();
        return;
    }
    if (!session.AdsSDKInitialized) return;
    log("Show OpenAds on State Changed.");
    PlaceholderReader* reader = reader_.get();
    // A missing reader and a missing section both give an empty result and share the exit below.
    auto section = reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    if (!section) {
        log("OpenAds OnResume Json Object is Null. Check JSON");
        return;
    }
    if (!section->OpenAd.ShowOnResume) {
        log("OpenAds OnResume are Disabled from Json");
        return;
    }
    // For AdMob the check runs at once; for other networks it waits a second in OnResumeOpenAds.
    if (section->OpenAd.Network == AdType::NetworkAdmob) {
        if (banners.isBannerClicked) {
            banners.isBannerClicked = false;
            enableOpenAdsWhichWereTemporarilyPaused();
        }
        CheckOpenAdsOnResume();
        return;
    }
    // Replaces a wait still in progress. Returns at 0 s and 0.4 s lead to one check, at about 1.4
    // s.
    if (CR_OnResumeOpenAds) StopRoutine(CR_OnResumeOpenAds);
    CR_OnResumeOpenAds = StartRoutine(OnResumeOpenAds());
}

engine::Routine Tallyra::OnResumeOpenAds() {
    co_await engine::WaitSeconds{1};
    // Tested again because a pause may have begun during the second of waiting.
    if (session.AdsSDKInitialized && !pauseOpenAds) CheckOpenAdsOnResume();
    CR_OnResumeOpenAds = {};
}

// Sets no time limit of its own; pauseOpenAdTemp is what lowers the flag.
void Tallyra::pauseOpenAdsTemporarily() {
    pauseOpenAds = true;
    log("Temporary OpenAds Paused Enabled");
}

void Tallyra::enableOpenAdsWhichWereTemporarilyPaused() {
    log("Call sent to Enable Temporary OpenAds Paused");
    // Restarts the countdown instead of adding a second one: calls at 0 s and 10 s end the pause
    // at about 25 s, not 15 s.
    if (OpenAdWaitCoroutineTemp) StopRoutine(OpenAdWaitCoroutineTemp);
    OpenAdWaitCoroutineTemp = StartRoutine(pauseOpenAdTemp());
}

engine::Routine Tallyra::pauseOpenAdTemp() {
    co_await engine::WaitSeconds{15};
    pauseOpenAds = false;
    OpenAdWaitCoroutineTemp = {};
    log("Temporary OpenAds Paused Disabled");
}

// A missing section counts as disabled.
bool Tallyra::getShowMultipleOpenAds() {
    PlaceholderReader* reader = reader_.get();
    auto section = reader ? reader->getPlceHolderObj(reader->OpenAdPlaceHolder) : std::nullopt;
    if (!section) {
        log("OpenAd Json Object is Null. Check JSON");
        return false;
    }
    if (section->OpenAd.ShowOnResume) return true;
    log("OpenAds are Disabled on Resume from Json");
    return false;
}

void Tallyra::startCheckingForAnUpdate() {
    // Has to be set before the routines start, since each of them ends quietly without it.
    appUpdateManager = &gameObject().engine().Service<vendors::play::AppUpdateManager>();
    StartRoutine(CheckForUpdate());
}

engine::Routine Tallyra::CheckForUpdate() {
    if (!appUpdateManager) co_return;
    auto operation = appUpdateManager->GetAppUpdateInfo();
    while (!operation->IsDone()) co_await engine::NextFrame{};
    // A failed check ends the chain here, before open ads have been paused.
    if (!operation->IsSuccessful()) {
        log(std::string("App Update Check Failed with Error: ") + ToString(operation->Error()));
        co_return;
    }
    // Held in members because StartFlexibleUpdate runs as a separate routine and reads them from
    // there.
    appUpdateInfoResult = std::make_shared<vendors::play::AppUpdateInfo>(operation->GetResult());
    appUpdateOptions = std::make_shared<vendors::play::AppUpdateOptions>(
        vendors::play::AppUpdateOptions::FlexibleAppUpdateOptions(false));
    // The staleness may be absent, in which case the log shows nothing for it. It is only logged
    // and does not decide whether the update starts.
    const auto& staleness = appUpdateInfoResult->ClientVersionStalenessDays;
    log("App Update Check is Successful.Starting Update Logic with Staneless Days: " +
        (staleness ? std::to_string(*staleness) : std::string()) +
        " and Priroty: " + std::to_string(appUpdateInfoResult->UpdatePriority));
    StartRoutine(StartFlexibleUpdate());
}

engine::Routine Tallyra::StartFlexibleUpdate() {
    if (!appUpdateManager || !appUpdateInfoResult || !appUpdateOptions) co_return;
    auto request = appUpdateManager->StartUpdate(*appUpdateInfoResult, *appUpdateOptions);
    log("App Update Started.");
    // Raised before the wait, so a return from the store's own dialog meets the pause in OnFocus
    // instead of an ad.
    pauseOpenAdsTemporarily();
    // Whatever the store made of it, a request that is done moves on: a
    // declined or failed update still reaches the completion step.
    while (!request->IsDone()) co_await engine::NextFrame{};
    log("App Update Finished.");
    StartRoutine(CompleteFlexibleUpdate());
}

engine::Routine Tallyra::CompleteFlexibleUpdate() {
    // Comes before the manager check, so the pause taken in StartFlexibleUpdate begins to run out
    // on either path.
    enableOpenAdsWhichWereTemporarilyPaused();
    if (!appUpdateManager) co_return;
    auto operation = appUpdateManager->CompleteUpdate();
    while (!operation->IsDone()) co_await engine::NextFrame{};
    // A completion that succeeds restarts the app; getting here means it did not.
    log(std::string("Update Failed with Error: ") + ToString(operation->Error()));
}

void Tallyra::setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce) {
    // When the switch is off nothing changes: a timer already running keeps its callback and goes
    // on.
    if (!switches.EnableAdBreak) {
        log("AdBreak is Disabled..Make sure it is enabled.");
        return;
    }
    // A timer already running would go on calling back with no handle left
    // to stop it by, so it ends before the next one starts.
    if (adBreakCoroutine) StopRoutine(adBreakCoroutine);
    adBreakCallBack = std::move(YourAdBreakFuntion);
    adBreakCoroutine = StartRoutine(AdBreakCoroutine(runOnlyOnce));
    adBreakTimerStarted_ = true;
    log("AdBreak Started");
}

engine::Routine Tallyra::AdBreakCoroutine(bool runOnlyOnce) {
    // The interval is read anew each round, so a changed AdBreakTimer applies from the next one.
    // With 60 and runOnlyOnce false, the callback runs at about 60, 120 and 180 s.
    co_await engine::WaitSeconds{static_cast<double>(switches.AdBreakTimer)};
    if (adBreakCallBack) adBreakCallBack();
    if (!runOnlyOnce) {
        // Each round is a new routine, and its handle replaces the old one so that
        // stopAdBreakLogic reaches the round now waiting.
        adBreakCoroutine = StartRoutine(AdBreakCoroutine(false));
        log("AdBreak Timer Restarted.");
    } else {
        log("AdBreak Set to Run Only Once.");
    }
}

// The flag records that a timer was once started, not that one is running, so a stop after a
// run-once break has ended still logs that it stopped.
void Tallyra::stopAdBreakLogic() {
    // The handle is kept, so a second stop reports the same as the first.
    if (adBreakTimerStarted_) {
        StopRoutine(adBreakCoroutine);
        log("AdBreak Coroutine Stopped.");
    } else {
        log("AdBreak Coroutine is Null so there is nothing to Stop.");
    }
}

const char* ToString(Tallyra::Placeholders placeholder) {
    switch (placeholder) {
        case Tallyra::Placeholders::Default:
            return "Default";
        case Tallyra::Placeholders::Menu:
            return "Menu";
        case Tallyra::Placeholders::Selection:
            return "Selection";
        case Tallyra::Placeholders::Selection1:
            return "Selection1";
        case Tallyra::Placeholders::LevelComplete:
            return "LevelComplete";
        case Tallyra::Placeholders::LevelFailed:
            return "LevelFailed";
        case Tallyra::Placeholders::GamePlay:
            return "GamePlay";
        case Tallyra::Placeholders::GamePlay1:
            return "GamePlay1";
        case Tallyra::Placeholders::AdBreak:
            return "AdBreak";
        case Tallyra::Placeholders::Revive:
            return "Revive";
        case Tallyra::Placeholders::Reward:
            return "Reward";
        case Tallyra::Placeholders::SkipLevel:
            return "SkipLevel";
        case Tallyra::Placeholders::Shop:
            return "Shop";
    }
    // Reached by a value that matches no case, such as one cast from an integer; it is reported as
    // Default.
    return "Default";
}
