#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneInstance.h"

namespace vendors::admob {
class AppOpenAd;
class AdRequest;
class AdError;
struct AdValue;
struct InitializationStatus;
}  // namespace vendors::admob
namespace vendors::max {
struct AdInfo;
struct ErrorInfo;
struct SdkConfiguration;
}  // namespace vendors::max

class Tallyra;

class FirebaseManager;
class PlaceholderReader;

class AdmobBanners;
class MaxBanners;
class RVManager;
class InterestitialsManager;
class AdmobRVInter;

// Takes over from the SDK's start-up once the hand-over flag is set, and owns
// the splash's three decisions: which ad networks to initialise, whether a
// launch app-open ad is wanted, and when the splash may be left (exactly one
// Tallyra::setMainmenuScene per run). It also asks each network, once, for
// the first interstitial and rewarded loads, and reports "SDKStartTime" once.
//
// The first manager registers itself; a later one destroys its own object.
class OpenAdsManager : public engine::Component {
  public:
    OpenAdsManager();
    ~OpenAdsManager() override;

    // The registered manager, or else the first one on an active object of the
    // loaded scenes, which is then registered. nullptr when there is none.
    static OpenAdsManager* Instance();

    // "OpenAdsManager: " + msg through the SDK object's log; nothing when
    // there is no SDK object.
    void log(const std::string& msg);

    // ---- start-up decision and network initialisation
    void InitMaxSDK();
    void InitAdmobSDK();
    void loadIntersAndRVs();
    engine::Routine MaxWaitToSwitchScenes();
    engine::Routine DelayedLoadMenu();

    // ---- app-open ads
    void LoadOpenAds(bool isStartUpOpenAd);
    void showOpenAds();
    void checkForOpenAdsOnStateChanged(bool focus);
    bool shouldShowOpenAdOnAppStateChanged() const;

    // MAX app-open callbacks, registered when MAX reports its initialisation.
    void onOpenAdLoaded(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void onOpenAdFailed(const std::string& adUnitId, const vendors::max::ErrorInfo& errorInfo);
    void HandleAdDidPresentFullScreenContent(const std::string& adUnitId,
                                             const vendors::max::AdInfo& adInfo);
    void HandleAdFailedToPresentFullScreenContent(const std::string& adUnitId,
                                                  const vendors::max::ErrorInfo& errorInfo,
                                                  const vendors::max::AdInfo& adInfo);
    void HandleAdDidDismissFullScreenContent(const std::string& adUnitId,
                                             const vendors::max::AdInfo& adInfo);
    void onClick(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);

    // Completion of an AdMob app-open load; error is nullptr on success.
    void openAdLoadCallback(std::shared_ptr<vendors::admob::AppOpenAd> ad,
                            const vendors::admob::AdError* error);
    void RegisterEventHandlers(const std::shared_ptr<vendors::admob::AppOpenAd>& ad);

    // ---- state (read and written by the SDK object and the app-open logic)
    bool AdmobSDKInitted = false;
    bool MaxSDKInitted = false;
    bool isShowingOpenAd = false;
    engine::Clock::TimePoint loadTime;
    engine::RoutineHandle CR_MaxWaitToSwitchScenes;
    bool shouldSetMainMenu = false;
    bool ShowOpenAd = false;
    std::string menuCallingPlace = "Default";
    bool StartOpenAdLogic = false;
    std::shared_ptr<vendors::admob::AppOpenAd> appOpenAd;
    std::shared_ptr<vendors::admob::AdRequest> adRequest;
    bool TimerOverForOpenAdToShow = false;
    bool mainMenuSet = false;
    bool preLoadOpenAd = false;
    bool loadOpenAdsForPreloading = false;
    engine::RoutineHandle CR_DelayedLoadMenu;
    bool isStartOpenAd = false;
    bool logOnce = false;
    std::int32_t OpenAdFailedCounter = 0;
    bool AdLoadCallSentForMax = false;
    bool AdLoadCallSentForAdmob = false;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<AdmobBanners> admobBanners_;
    engine::HeldInstance<MaxBanners> maxBanners_;
    engine::HeldInstance<RVManager> rewardedVideos_;
    engine::HeldInstance<InterestitialsManager> interstitials_;
    engine::HeldInstance<AdmobRVInter> rewardedInterstitials_;
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldService<PlaceholderReader> reader_;
    engine::HeldInstance<Tallyra> sdk_;
    // The seconds since the SDK started, sent at most once per run.
    void SendStartTimeEvent();
    // The splash is shown: the SDK object's active scene is its splash scene.
    bool SplashShown() const;
    void OnMaxSdkInitialized(const vendors::max::SdkConfiguration& configuration);
    void OnAdmobSdkInitialized(const vendors::admob::InitializationStatus& status);
    // Launch ad not wanted: the start-time event, then one delayed leave
    // unless the splash has been left or one is already on its way.
    void LeaveWithoutLaunchAd();
    void RegisterMaxAppOpenCallbacks();
    // Leaves the splash with this reason when it is shown; stops the max wait.
    void LeaveSplash(const char* reason);
    void RetryPreload();
    void HideBannersForOpenAd();
    void ShowBannersAfterOpenAd();
    bool OpenAdsOnMax() const;
    void OnAdmobOpened(const vendors::admob::AppOpenAd* ad);
    void OnAdmobClosed(const vendors::admob::AppOpenAd* ad);
    void OnAdmobFailedToShow(const vendors::admob::AppOpenAd* ad, const std::string& message);
    void OnAdmobPaid(const vendors::admob::AdValue& value);
    void SetBackground(bool active);

    static engine::Ref<OpenAdsManager> _Instance;
    bool maxInitHooked_ = false;
    bool maxAppOpenHooked_ = false;
    // Only the first answer to the latest AdMob load counts.
    std::uint64_t admobLoadSerial_ = 0;
    std::uint64_t admobLoadAnswered_ = 0;
    // The AdMob ad on screen: its close or failure counts once.
    const vendors::admob::AppOpenAd* admobShown_ = nullptr;
};
