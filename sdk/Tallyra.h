#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneInstance.h"
#include "sdk/AdSwitches.h"
#include "sdk/BannerState.h"
#include "sdk/FullScreenState.h"
#include "sdk/SdkSceneValues.h"
#include "sdk/SessionState.h"
#include "sdk/TallyraPlaceholders.h"
#include "sdk/VendorKeys.h"

class AdData;
class FirebaseManager;

namespace vendors::firebase {
class DefaultsMap;
}
namespace vendors::admob {
enum class AdPosition;
class AdSize;
}  // namespace vendors::admob
namespace vendors::max {
enum class BannerPosition;
enum class AdViewPosition;
}  // namespace vendors::max
namespace vendors::play {
class AppUpdateManager;
struct AppUpdateInfo;
struct AppUpdateOptions;
}  // namespace vendors::play

class PlaceholderReader;
class AdmobBanners;
class MaxBanners;
class RVManager;
class InterestitialsManager;
class AdmobRVInter;
class OpenAdsManager;
class GooglePlayReviewManager;

// The SDK object: the one place the game and every SDK class reach the SDK's
// state through. It lives on the splash scene and is kept across loads, so one
// object serves the whole run. The start-up sequence is in TallyraStartup.cpp,
// the lifetime revenue in TallyraRevenue.cpp, initialisation and the public ad
// calls in TallyraAds.cpp.
class Tallyra : public engine::Component {
  public:
    using Placeholders = TallyraPlaceholders;

    Tallyra();
    ~Tallyra() override;

    // The registered SDK object; when none is registered, the first one found
    // on an active object of the loaded scenes, which is then registered and
    // kept across loads. nullptr when there is none.
    static Tallyra* Instance();

    // The SDK's debug log: "Tallyra: " + text while EnableLogs is on; the first
    // line suppressed while it is off prints "Tallyra: All Logs are Disabled".
    void log(const std::string& text);
    // `text` in `sdk`'s log; with no SDK object to ask, "Tallyra: " + text
    // at debug level, so a manager built before it still says what it met.
    static void SdkLog(Tallyra* sdk, const std::string& text);
    // `sdk`'s day of play as the events' "CurrentDay" parameter carries it;
    // "0" with no SDK object.
    static std::string CurrentDay(const Tallyra* sdk);

    const std::string sdkVersion = "Tallyra_4.9";

    // ---- the SDK's state, by concern. The SDK object owns these values; the
    // ad format managers and the other SDK classes read and write them through
    // the SDK object they hold (see engine::HeldInstance).
    SdkSceneValues scene;        // set by the scene that builds the SDK object
    AdSwitches switches;         // copied from the ads configuration
    BannerState banners;         // the banner and medium rectangle
    FullScreenState fullScreen;  // interstitials, rewarded videos and app-open ads
    SessionState session;        // this launch: session, play day, initialisation
    VendorKeys keys;             // secrets: never logged

    // ---- public settings interface: each reads or writes its field, nothing else
    bool getEnableLogs() const { return switches.EnableLogs; }
    void setEnableLogs(bool v) { switches.EnableLogs = v; }
    bool getDoubleBannerAds() const { return switches.DoubleBannerAds; }
    bool canShowDoubleBanners() const { return switches.DoubleBannerAds; }
    void setDoubleBannerAds(bool v) { switches.DoubleBannerAds = v; }
    bool getEnableNoInternetCheck() const { return switches.EnableNoInternetCheck; }
    void setEnableNoInternetCheck(bool v) { switches.EnableNoInternetCheck = v; }
    const std::string& banner_subPlaceholder() const { return banners.banner_subPlaceholder; }
    void Setbanner_subPlaceholder(std::string v) { banners.banner_subPlaceholder = std::move(v); }
    const std::string& Bigbanner_subPlaceholder() const { return banners.Bigbanner_subPlaceholder; }
    void SetBigbanner_subPlaceholder(std::string v) {
        banners.Bigbanner_subPlaceholder = std::move(v);
    }
    const std::string& Inter_subPlaceholder() const { return fullScreen.Inter_subPlaceholder; }
    void SetInter_subPlaceholder(std::string v) { fullScreen.Inter_subPlaceholder = std::move(v); }
    const std::string& RV_subPlaceholder() const { return fullScreen.RV_subPlaceholder; }
    void SetRV_subPlaceholder(std::string v) { fullScreen.RV_subPlaceholder = std::move(v); }
    const std::string& RVInter_subPlaceholder() const { return fullScreen.RVInter_subPlaceholder; }
    void SetRVInter_subPlaceholder(std::string v) {
        fullScreen.RVInter_subPlaceholder = std::move(v);
    }
    Placeholders getPlaceholder_Banner() const { return banners.Placeholder_Banner; }
    void setPlaceholder_Banner(Placeholders v) { banners.Placeholder_Banner = v; }
    Placeholders getPlaceholder_BigBanner() const { return banners.Placeholder_BigBanner; }
    void setPlaceholder_BigBanner(Placeholders v) { banners.Placeholder_BigBanner = v; }
    bool getBannerExpandable() const { return banners.mBannerExpandable; }
    void setBannerExpandable(bool v) { banners.mBannerExpandable = v; }
    Placeholders getPlaceholder_RVInter() const { return fullScreen.Placeholder_RVInter; }
    void setPlaceholder_RVInter(Placeholders v) { fullScreen.Placeholder_RVInter = v; }
    Placeholders getPlaceholder_Inter() const { return fullScreen.Placeholder_Inter; }
    void setPlaceholder_Inter(Placeholders v) { fullScreen.Placeholder_Inter = v; }
    Placeholders getPlaceholder_RV() const { return fullScreen.Placeholder_RV; }
    void setPlaceholder_RV(Placeholders v) { fullScreen.Placeholder_RV = v; }
    Placeholders getPlaceholder_OpenAd() const { return fullScreen.Placeholder_OpenAd; }
    void setPlaceholder_OpenAd(Placeholders v) { fullScreen.Placeholder_OpenAd = v; }
    bool getisBannerClicked() const { return banners.isBannerClicked; }
    void setisBannerClicked(bool v) { banners.isBannerClicked = v; }
    bool getAdShowingAtTheMoment() const { return fullScreen.AdShowingAtTheMoment; }
    void setAdShowingAtTheMoment(bool v) { fullScreen.AdShowingAtTheMoment = v; }
    bool getEnableQualityControl() const { return switches.EnableQualityControl; }
    void setEnableQualityControl(bool v) { switches.EnableQualityControl = v; }
    const std::string& getcurrentActiveSceneName() const { return session.currentActiveSceneName; }
    void setcurrentActiveSceneName(std::string v) { session.currentActiveSceneName = std::move(v); }
    engine::Clock::TimePoint getlastAdShownTime() const { return fullScreen.lastAdShownTime; }
    void setlastAdShownTime(engine::Clock::TimePoint v) { fullScreen.lastAdShownTime = v; }
    std::int32_t getadTimerInter() const { return switches.adTimerInter; }
    void setadTimerInter(std::int32_t v) { switches.adTimerInter = v; }
    bool getenableFirebaseLogs() const { return switches.enableFirebaseLogs; }
    void setenableFirebaseLogs(bool v) { switches.enableFirebaseLogs = v; }
    bool getAdsSDKInitialized() const { return session.AdsSDKInitialized; }
    bool isSDKInitialized() const { return session.AdsSDKInitialized; }
    void setAdsSDKInitialized(bool v) { session.AdsSDKInitialized = v; }
    std::int32_t getUserReviewLevelNo() const { return switches.UserReviewLevelNo; }
    void setUserReviewLevelNo(std::int32_t v) { switches.UserReviewLevelNo = v; }
    bool getbannerCalledBeforeInit() const { return banners.bannerCalledBeforeInit; }
    void setbannerCalledBeforeInit(bool v) { banners.bannerCalledBeforeInit = v; }
    bool getbannerHideCallSent() const { return banners.bannerHideCallSent; }
    void setbannerHideCallSent(bool v) { banners.bannerHideCallSent = v; }
    bool getbigBannerHideCallSent() const { return banners.bigBannerHideCallSent; }
    void setbigBannerHideCallSent(bool v) { banners.bigBannerHideCallSent = v; }
    bool getbannerBeingShown() const { return banners.bannerBeingShown; }
    void setbannerBeingShown(bool v) { banners.bannerBeingShown = v; }
    bool getBigbannerBeingShown() const { return banners.BigbannerBeingShown; }
    void setBigbannerBeingShown(bool v) { banners.BigbannerBeingShown = v; }
    float getmaxWaitToShowOpenAd() const { return switches.maxWaitToShowOpenAd; }
    void setmaxWaitToShowOpenAd(float v) { switches.maxWaitToShowOpenAd = v; }
    bool getisTestModeEnabled() const { return switches.isTestModeEnabled; }
    void setisTestModeEnabled(bool v) { switches.isTestModeEnabled = v; }
    bool getOpenAdCheck_BannerBeingShown() const { return banners.OpenAdCheck_BannerBeingShown; }
    void setOpenAdCheck_BannerBeingShown(bool v) { banners.OpenAdCheck_BannerBeingShown = v; }
    bool getOpenAdCheck_BigBannerBeingShown() const {
        return banners.OpenAdCheck_BigBannerBeingShown;
    }
    void setOpenAdCheck_BigBannerBeingShown(bool v) { banners.OpenAdCheck_BigBannerBeingShown = v; }
    bool getEnableForceUpdate() const { return switches.EnableForceUpdate; }
    void setEnableForceUpdate(bool v) { switches.EnableForceUpdate = v; }
    bool getSDKInitCallSent() const { return session.SDKInitCallSent; }
    void setSDKInitCallSent(bool v) { session.SDKInitCallSent = v; }
    std::int32_t getSDKsessionNumber() const { return session.SDKsessionNumber; }
    // The registered object's session number (0 when there is no SDK object).
    static std::int32_t getSessionNumber();
    void setSDKsessionNumber(std::int32_t v) { session.SDKsessionNumber = v; }
    bool getEnableAdBreak() const { return switches.EnableAdBreak; }
    void setEnableAdBreak(bool v) { switches.EnableAdBreak = v; }
    std::int32_t getAdBreakTimer() const { return switches.AdBreakTimer; }
    void setAdBreakTimer(std::int32_t v) { switches.AdBreakTimer = v; }
    bool getbyPassCutomRateUsDialog() const { return switches.byPassCutomRateUsDialog; }
    void setbyPassCutomRateUsDialog(bool v) { switches.byPassCutomRateUsDialog = v; }
    bool getLogAFExtraEvents() const { return switches.LogAFExtraEvents; }
    void setLogAFExtraEvents(bool v) { switches.LogAFExtraEvents = v; }
    bool getLoadAdsCallNotSentAlready() const { return session.LoadAdsCallNotSentAlready; }
    void setLoadAdsCallNotSentAlready(bool v) { session.LoadAdsCallNotSentAlready = v; }
    engine::Clock::TimePoint getSDKStartTime() const { return session.SDKStartTime; }
    void setSDKStartTime(engine::Clock::TimePoint v) { session.SDKStartTime = v; }

    // ---- scene hook
    // Every scene load: currentActiveSceneName = the engine's active scene.
    void OnSceneLoaded(const std::string& scene, engine::LoadMode mode);

    // ---- start-up sequence
    void LoadSceneForMainMenu();
    engine::Routine startSDK();
    std::int32_t CalculateDaysPlayingGame();
    void startConsenting();
    engine::Routine FailSafeForConsent();
    // error: the consent platform's message, or nullptr when there is none.
    void OnConsentInfoUpdated(const std::string* error);
    void ATTStatusRecieved(std::int32_t status);
    void StartFirebaseInitializations();
    void startFirebaseBackupCoroutine();
    engine::Routine StartOpenAdLogic_cr(float delayInSeconds);
    void StartOpenAdLogic(const std::string& msg);
    void setMainmenuScene(const std::string& place);
    bool isSceneMainMenu() const;
    void EnableByteBrewAndAppsFlyer();
    void pushBufferData();

    // ---- lifetime ad revenue
    // May be called from any thread; the payment is added on the next frame.
    void updateUserLevelLTV(double value, const std::string& format);
    void updateUserLevelLTVOnMainThread();
    void LogTcpaFirebaseAdRevenueEvent(double previousAdsLTV, double currentAdsLTV,
                                       const std::string& format);
    void setBufferDataObjs(AdData obj);
    // The lifetime total after the last payment.
    double lifetimeRevenue() const { return userLevelLTV; }

    // ---- open ads on resume and their pause
    engine::Routine OnResumeOpenAds();
    void pauseOpenAdsTemporarily();
    void enableOpenAdsWhichWereTemporarilyPaused();
    engine::Routine pauseOpenAdTemp();
    bool getIfOpenAdsArePaused() const { return pauseOpenAds; }
    bool isOpenAdsPaused() const { return pauseOpenAds; }
    bool getShowMultipleOpenAds();

    // ---- in-app update and ad-break timer
    void startCheckingForAnUpdate();
    engine::Routine CheckForUpdate();
    engine::Routine StartFlexibleUpdate();
    engine::Routine CompleteFlexibleUpdate();
    void setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce);
    engine::Routine AdBreakCoroutine(bool runOnlyOnce);
    void stopAdBreakLogic();

    // ---- initialisation and public ad calls
    // (bodies in TallyraAds.cpp)
    void initTallyra(vendors::admob::AdPosition AdmobBannerPosition,
                     vendors::max::BannerPosition bannerPosition, bool isDefaultBannerAdaptive);
    void initAdsSDKs();
    void setSDKInitCallback(std::function<void()> _sdkInitCallBack);

    void ShowBanner(Placeholders BannerAdPlaceholderName, const std::string& subPlaceholder,
                    const vendors::admob::AdSize& AdmobAdsize,
                    vendors::admob::AdPosition AdmobAdPosition,
                    vendors::max::BannerPosition bannerPosition, bool isBannerExpandable);
    void showBigBanner(Placeholders BannerAdPlaceholderName, const std::string& subPlaceholder,
                       vendors::admob::AdPosition AdmobAdPosition,
                       vendors::max::AdViewPosition bannerPosition);
    bool ShowInterestitial(Placeholders placeHolderName, const std::string& subPlaceholder,
                           std::function<void()> interAdClosed);
    void showRewardedVideoAds(Placeholders placeHolderName, const std::string& subPlaceholder,
                              std::function<void()> rewardedAdCompleted,
                              std::function<void()> rewardedFailedCallback);
    void showRVInter(Placeholders placeHolderName, const std::string& subPlaceholder,
                     std::function<void()> rewardedAdCompleted,
                     std::function<void()> rewardedFailedCallback);

    void hideBanner();
    void hideBigBanner();
    bool isInterestitialAvailable(Placeholders placeholder, bool loadNewRV);
    bool isRewardedVideoAvailable(Placeholders placeholder, bool loadNewInter);
    bool isRewardedInterestitialAvailble();
    bool canShowInterBecauseOfTimeCheck();
    bool checkForInternetOnly();
    bool checkForNoInternetDialog();
    void disableNoInternetDialog();
    static void _ShowAndroidToastMessage(const std::string& message);
    // Either may be absent (nullptr / empty).
    void LogException(const std::exception* e, const std::string& msg);
    void enabelRVInterAds();

    bool ShowRateUsDialog(std::int32_t currentGameLevel);
    void setUserReviewValue(std::int32_t value);
    std::int32_t getUserReviewValue();
    void openReviewDialogByGoogle();

    void logEvent(const std::string& eventName);
    void logEventWithIntValueParameter(const std::string& eventName,
                                       const std::string& parameterName,
                                       std::int32_t parameterValue);
    void logEventWithStringValueParameter(const std::string& eventName,
                                          const std::string& parameterName,
                                          const std::string& parameterValue);
    // The enumerations are FirebaseManager's, which itself needs Tallyra, so
    // these two forwards take it as a defaulted template parameter: the caller,
    // who names the enumerations, has FirebaseManager complete.
    template <class F = FirebaseManager>
    void logLevelProgression(typename F::LevelStatus levelStatus, typename F::LevelType levelType,
                             int LevelNumber, typename F::LevelFailReason levelFailReason) {
        F::Instance()->logLevelProgression(levelStatus, levelType, LevelNumber, levelFailReason);
    }
    template <class F = FirebaseManager>
    void logPowerUpUsage(typename F::PowerUpNames PowerUpNameStanderdized,
                         const std::string& powerUpNameAsPerGame) {
        F::Instance()->logPowerUpUsage(PowerUpNameStanderdized, powerUpNameAsPerGame);
    }
    std::int64_t getRemoteLong(const std::string& key, std::int64_t DefaultValue);
    bool getRemoteValuebool(const std::string& key, bool DefaultValue);
    double getValueDouble(const std::string& key, double DefaultValue);
    std::string getValueString(const std::string& key, const std::string& DefaultValue);
    void setFirebaseRemoteFuntionsForGameLogic(
        std::function<void(vendors::firebase::DefaultsMap&)> _customRemoteValuesFuntion,
        std::function<void()> PullGameLogicRemoteFuntion);
    void setByteFuntionsForGameLogic(std::function<void()> PullGameLogicRemoteFuntion);
    // ---- end of initialisation and public ad calls

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnFocus(bool focus) override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldService<PlaceholderReader> reader_;
    engine::HeldInstance<AdmobBanners> admobBanners_;
    engine::HeldInstance<MaxBanners> maxBanners_;
    engine::HeldInstance<RVManager> rewardedVideos_;
    engine::HeldInstance<InterestitialsManager> interstitials_;
    engine::HeldInstance<AdmobRVInter> rewardedInterstitials_;
    engine::HeldInstance<OpenAdsManager> openAds_;
    engine::HeldInstance<GooglePlayReviewManager> review_;
    struct PendingPayment {
        double value;
        std::string format;
    };

    static engine::Ref<Tallyra> _Instance;
    bool logOnce = true;
    std::function<void()> SDKInitSuccessCallback;
    bool StartFirebaseInitialization = false;
    engine::RoutineHandle CR_FailSafeForConsent;
    bool ConsentFailSafeApplied = false;
    std::function<void()> byteBrewHelperRemoteFuntion;
    bool callByteBrewRemoteOnce = false;
    bool runOnce = false;
    bool flg_openGoogleReviewDialog = false;
    engine::RoutineHandle CR_OnResumeOpenAds;
    std::int32_t FocusCounter = 0;
    bool pauseOpenAds = false;
    engine::RoutineHandle OpenAdWaitCoroutineTemp;
    vendors::play::AppUpdateManager* appUpdateManager = nullptr;  // the engine's client
    std::shared_ptr<vendors::play::AppUpdateInfo> appUpdateInfoResult;
    std::shared_ptr<vendors::play::AppUpdateOptions> appUpdateOptions;
    bool logNoInternetOnceOnly = true;
    std::function<void()> adBreakCallBack;
    engine::RoutineHandle adBreakCoroutine;
    std::shared_ptr<engine::AsyncOperation> SceneSwitchasyncOperation;
    engine::RoutineHandle CR_OpenAdBackUpIfFireBaseFails;

    double userLevelLTV = 0;
    double previousOnedayAdRevenueCache = 0;
    double AdRevenueByFormat = 0;
    std::string AdFormat;
    bool logLTV = false;
    std::string thresholdEventName;
    // Shared so a record outlives any copy of the list taken during a replay.
    std::vector<std::shared_ptr<AdData>> adDataList;
    // Replayed records ByteBrew has still to hear of: the splash is left in
    // the frame its connector wakes, before ByteBrew itself has started, and
    // a payment must not be lost for that.
    std::vector<std::shared_ptr<AdData>> byteBrewBacklog_;

    // Payments reported since the last frame, in the order reported. The
    // platform delivers every network's report on the main thread, so the
    // queue needs no lock.
    std::deque<PendingPayment> pendingPayments_;

    // The form step ends with or without an error; either way the start-up goes on.
    void OnConsentFormDone(const std::string* formError);

    // Reports one replayed record to ByteBrew now, or keeps it until ByteBrew
    // is ready; DrainByteBrewBacklog passes the kept ones on, in order.
    void ReplayToByteBrew(const std::shared_ptr<AdData>& record);
    void DrainByteBrewBacklog();
    // False when there is no open-ad manager to hand over to.
    bool RaiseOpenAdsStartFlag();
    void CheckOpenAdsOnResume();
    void OpenStoreReview();

    bool adBreakTimerStarted_ = false;
    bool connectorsSwitchedOn_ = false;  // the splash has been left and the buffer replayed
    bool consentInfoAnswered_ = false;
    bool consentFormAnswered_ = false;
    std::uint64_t sceneLoadedToken_ = 0;
    bool sceneLoadedHooked_ = false;
};

// The name sent to analytics and written in log lines ("Default", "Menu", ...).
const char* ToString(Tallyra::Placeholders placeholder);
