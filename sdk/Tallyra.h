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

// The SDK object: the one place the game and every SDK class reach the SDK's
// state through. It lives on the splash scene and is kept across loads, so one
// object serves the whole run. The start-up sequence is in TallyraStartup.cpp,
// the lifetime revenue in TallyraRevenue.cpp, initialisation and the public ad
// calls in TallyraAds.cpp.
class Tallyra : public engine::Component {
  public:
    enum class Placeholders {
        Default = 0,
        Menu = 1,
        Selection = 2,
        Selection1 = 3,
        LevelComplete = 4,
        LevelFailed = 5,
        GamePlay = 6,
        GamePlay1 = 7,
        AdBreak = 8,
        Revive = 9,
        Reward = 10,
        SkipLevel = 11,
        Shop = 12
    };

    Tallyra();
    ~Tallyra() override;

    // The registered SDK object; when none is registered, the first one found
    // on an active object of the loaded scenes, which is then registered and
    // kept across loads. nullptr when there is none.
    static Tallyra* Instance();

    // The SDK's debug log: "Tallyra: " + text while EnableLogs is on; the first
    // line suppressed while it is off prints "Tallyra: All Logs are Disabled".
    void log(const std::string& text);

    // ---- scene values (set by the scene that builds the SDK object)
    const std::string sdkVersion = "Tallyra_4.9";
    std::string SplashSceneName;
    std::string MainMenuSceneName;
    bool EnableByteBrew = false;
    bool EnableAppsflyer = true;
    std::string AppsFlyerID;  // a secret: never logged
    std::string ItunesID;

    // ---- switches of the ads configuration and shared runtime state. The ad
    // format managers and the other SDK classes read and write these directly.
    bool EnableLogs = true;
    bool DoubleBannerAds = true;
    bool EnableNoInternetCheck = false;
    Placeholders Placeholder_Banner = Placeholders::Default;
    Placeholders Placeholder_BigBanner = Placeholders::Default;
    Placeholders Placeholder_RVInter = Placeholders::Default;
    Placeholders Placeholder_Inter = Placeholders::Default;
    Placeholders Placeholder_RV = Placeholders::Default;
    Placeholders Placeholder_OpenAd = Placeholders::Default;

    const std::string& banner_subPlaceholder() const { return banner_subPlaceholder_; }
    void Setbanner_subPlaceholder(std::string v) { banner_subPlaceholder_ = std::move(v); }
    const std::string& Bigbanner_subPlaceholder() const { return Bigbanner_subPlaceholder_; }
    void SetBigbanner_subPlaceholder(std::string v) { Bigbanner_subPlaceholder_ = std::move(v); }
    const std::string& Inter_subPlaceholder() const { return Inter_subPlaceholder_; }
    void SetInter_subPlaceholder(std::string v) { Inter_subPlaceholder_ = std::move(v); }
    const std::string& RV_subPlaceholder() const { return RV_subPlaceholder_; }
    void SetRV_subPlaceholder(std::string v) { RV_subPlaceholder_ = std::move(v); }
    const std::string& RVInter_subPlaceholder() const { return RVInter_subPlaceholder_; }
    void SetRVInter_subPlaceholder(std::string v) { RVInter_subPlaceholder_ = std::move(v); }

    std::int32_t UserDayPlayingTheGame = 0;
    bool mBannerExpandable = false;
    bool isBannerClicked = false;
    bool EnableBannerOnInit = false;  // scene value
    bool isChildDirected = false;     // scene value

    // Ad unit identifiers: scene values read from the app's settings, never
    // compiled in and never logged.
    std::string AdmobOpenAdID;
    std::string AdmobBannerID;
    std::string AdmobBigBannerID;
    std::string AdmobInterID;
    std::string AdmobRVideoID;
    std::string AdmobRVInterID;
    std::string ApplovinOpenAdID;
    std::string ApplovinBannerUnitID;
    std::string ApplovinBigBannerUnitID;
    std::string ApplovoinInterestitialUnitID;
    std::string ApplovoinInterestitialUnitIDWithoutAdmob;
    std::string ApplovoinRewardedVideoUnitID;

    engine::Ref<engine::GameObject> ByteBrewHelperObj;
    engine::Ref<engine::GameObject> AppsFlyerObj;
    engine::Ref<engine::GameObject> OpenAdBG;
    engine::Ref<engine::GameObject> RateUsDialog;
    engine::Ref<engine::GameObject> NoInternetDialog;

    bool AdShowingAtTheMoment = false;
    bool EnableQualityControl = false;
    std::string currentActiveSceneName;
    engine::Clock::TimePoint lastAdShownTime;
    std::int32_t adTimerInter = 0;
    bool enableFirebaseLogs = true;
    bool AdsSDKInitialized = false;
    std::int32_t UserReviewLevelNo = 3;
    bool bannerCalledBeforeInit = false;
    bool bannerHideCallSent = false;
    bool bigBannerHideCallSent = false;
    bool bannerBeingShown = false;
    bool BigbannerBeingShown = false;
    float maxWaitToShowOpenAd = 10.f;
    bool isTestModeEnabled = false;
    bool OpenAdCheck_BannerBeingShown = false;
    bool OpenAdCheck_BigBannerBeingShown = false;
    bool EnableForceUpdate = true;
    bool SDKInitCallSent = false;
    std::int32_t SDKsessionNumber = 0;
    bool EnableAdBreak = false;
    std::int32_t AdBreakTimer = 60;
    bool byPassCutomRateUsDialog = false;
    bool LogAFExtraEvents = false;
    bool LoadAdsCallNotSentAlready = false;
    engine::Clock::TimePoint SDKStartTime;
    engine::Ref<engine::GameObject> RVInterObj;  // scene value

    // ---- public settings interface: each reads or writes its field, nothing else
    bool getEnableLogs() const { return EnableLogs; }
    void setEnableLogs(bool v) { EnableLogs = v; }
    bool getDoubleBannerAds() const { return DoubleBannerAds; }
    bool canShowDoubleBanners() const { return DoubleBannerAds; }
    void setDoubleBannerAds(bool v) { DoubleBannerAds = v; }
    bool getEnableNoInternetCheck() const { return EnableNoInternetCheck; }
    void setEnableNoInternetCheck(bool v) { EnableNoInternetCheck = v; }
    Placeholders getPlaceholder_Banner() const { return Placeholder_Banner; }
    void setPlaceholder_Banner(Placeholders v) { Placeholder_Banner = v; }
    Placeholders getPlaceholder_BigBanner() const { return Placeholder_BigBanner; }
    void setPlaceholder_BigBanner(Placeholders v) { Placeholder_BigBanner = v; }
    bool getBannerExpandable() const { return mBannerExpandable; }
    void setBannerExpandable(bool v) { mBannerExpandable = v; }
    Placeholders getPlaceholder_RVInter() const { return Placeholder_RVInter; }
    void setPlaceholder_RVInter(Placeholders v) { Placeholder_RVInter = v; }
    Placeholders getPlaceholder_Inter() const { return Placeholder_Inter; }
    void setPlaceholder_Inter(Placeholders v) { Placeholder_Inter = v; }
    Placeholders getPlaceholder_RV() const { return Placeholder_RV; }
    void setPlaceholder_RV(Placeholders v) { Placeholder_RV = v; }
    Placeholders getPlaceholder_OpenAd() const { return Placeholder_OpenAd; }
    void setPlaceholder_OpenAd(Placeholders v) { Placeholder_OpenAd = v; }
    bool getisBannerClicked() const { return isBannerClicked; }
    void setisBannerClicked(bool v) { isBannerClicked = v; }
    bool getAdShowingAtTheMoment() const { return AdShowingAtTheMoment; }
    void setAdShowingAtTheMoment(bool v) { AdShowingAtTheMoment = v; }
    bool getEnableQualityControl() const { return EnableQualityControl; }
    void setEnableQualityControl(bool v) { EnableQualityControl = v; }
    const std::string& getcurrentActiveSceneName() const { return currentActiveSceneName; }
    void setcurrentActiveSceneName(std::string v) { currentActiveSceneName = std::move(v); }
    engine::Clock::TimePoint getlastAdShownTime() const { return lastAdShownTime; }
    void setlastAdShownTime(engine::Clock::TimePoint v) { lastAdShownTime = v; }
    std::int32_t getadTimerInter() const { return adTimerInter; }
    void setadTimerInter(std::int32_t v) { adTimerInter = v; }
    bool getenableFirebaseLogs() const { return enableFirebaseLogs; }
    void setenableFirebaseLogs(bool v) { enableFirebaseLogs = v; }
    bool getAdsSDKInitialized() const { return AdsSDKInitialized; }
    bool isSDKInitialized() const { return AdsSDKInitialized; }
    void setAdsSDKInitialized(bool v) { AdsSDKInitialized = v; }
    std::int32_t getUserReviewLevelNo() const { return UserReviewLevelNo; }
    void setUserReviewLevelNo(std::int32_t v) { UserReviewLevelNo = v; }
    bool getbannerCalledBeforeInit() const { return bannerCalledBeforeInit; }
    void setbannerCalledBeforeInit(bool v) { bannerCalledBeforeInit = v; }
    bool getbannerHideCallSent() const { return bannerHideCallSent; }
    void setbannerHideCallSent(bool v) { bannerHideCallSent = v; }
    bool getbigBannerHideCallSent() const { return bigBannerHideCallSent; }
    void setbigBannerHideCallSent(bool v) { bigBannerHideCallSent = v; }
    bool getbannerBeingShown() const { return bannerBeingShown; }
    void setbannerBeingShown(bool v) { bannerBeingShown = v; }
    bool getBigbannerBeingShown() const { return BigbannerBeingShown; }
    void setBigbannerBeingShown(bool v) { BigbannerBeingShown = v; }
    float getmaxWaitToShowOpenAd() const { return maxWaitToShowOpenAd; }
    void setmaxWaitToShowOpenAd(float v) { maxWaitToShowOpenAd = v; }
    bool getisTestModeEnabled() const { return isTestModeEnabled; }
    void setisTestModeEnabled(bool v) { isTestModeEnabled = v; }
    bool getOpenAdCheck_BannerBeingShown() const { return OpenAdCheck_BannerBeingShown; }
    void setOpenAdCheck_BannerBeingShown(bool v) { OpenAdCheck_BannerBeingShown = v; }
    bool getOpenAdCheck_BigBannerBeingShown() const { return OpenAdCheck_BigBannerBeingShown; }
    void setOpenAdCheck_BigBannerBeingShown(bool v) { OpenAdCheck_BigBannerBeingShown = v; }
    bool getEnableForceUpdate() const { return EnableForceUpdate; }
    void setEnableForceUpdate(bool v) { EnableForceUpdate = v; }
    bool getSDKInitCallSent() const { return SDKInitCallSent; }
    void setSDKInitCallSent(bool v) { SDKInitCallSent = v; }
    std::int32_t getSDKsessionNumber() const { return SDKsessionNumber; }
    // The registered object's session number (0 when there is no SDK object).
    static std::int32_t getSessionNumber();
    void setSDKsessionNumber(std::int32_t v) { SDKsessionNumber = v; }
    bool getEnableAdBreak() const { return EnableAdBreak; }
    void setEnableAdBreak(bool v) { EnableAdBreak = v; }
    std::int32_t getAdBreakTimer() const { return AdBreakTimer; }
    void setAdBreakTimer(std::int32_t v) { AdBreakTimer = v; }
    bool getbyPassCutomRateUsDialog() const { return byPassCutomRateUsDialog; }
    void setbyPassCutomRateUsDialog(bool v) { byPassCutomRateUsDialog = v; }
    bool getLogAFExtraEvents() const { return LogAFExtraEvents; }
    void setLogAFExtraEvents(bool v) { LogAFExtraEvents = v; }
    bool getLoadAdsCallNotSentAlready() const { return LoadAdsCallNotSentAlready; }
    void setLoadAdsCallNotSentAlready(bool v) { LoadAdsCallNotSentAlready = v; }
    engine::Clock::TimePoint getSDKStartTime() const { return SDKStartTime; }
    void setSDKStartTime(engine::Clock::TimePoint v) { SDKStartTime = v; }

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
    // The banner positions initialisation hands to the banner managers, kept
    // here too so a scene without one of the managers still shows the banner
    // at initialisation where the game asked for it.
    vendors::admob::AdPosition currentAdmobBannerPosition{};
    vendors::max::BannerPosition currentMaxBannerPosition{};
    // ---- end of initialisation and public ad calls

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnFocus(bool focus) override;

  private:
    struct PendingPayment {
        double value;
        std::string format;
    };

    std::string banner_subPlaceholder_ = "Default";
    std::string Bigbanner_subPlaceholder_ = "Default";
    std::string Inter_subPlaceholder_ = "Default";
    std::string RV_subPlaceholder_ = "Default";
    std::string RVInter_subPlaceholder_ = "Default";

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
