#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/DefaultsMap.h"
#include "platform/vendors/firebase/Future.h"
#include "platform/vendors/max/AdInfo.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/RootObject.h"

class PlaceholderReader;

// The SDK's analytics and remote-configuration manager: a plain object made on
// first use and kept for the run (one per engine). Every report is copied to
// ByteBrew while its connector is registered (and progression reports to
// AppsFlyer) before it goes to Firebase, and only while Firebase is ready;
// nothing is queued. The event side is in FirebaseManager.cpp, start-up and
// remote configuration in FirebaseManagerRemote.cpp.
class FirebaseManager {
  public:
    enum class AdFormats {
        Banner = 0,
        MedRect = 1,
        OpenAd = 2,
        Interestitial = 3,
        RewardedVideo = 4,
        RewardedInterestitial = 5,
        NativeAds = 6
    };
    enum class AdStatus { AdRequest = 0, AdClick = 1, AdPaid = 2, AdFailedToShow = 3 };
    enum class LevelStatus { LevelStart = 0, LevelFailed = 1, LevelComplete = 2, LevelSkip = 3 };
    enum class LevelType {
        Classic = 0,
        Boss = 1,
        Multiplayer = 2,
        Challenge = 3,
        MetaGame = 4,
        Puzzle = 5,
        Mode1 = 6,
        Mode2 = 7,
        Mode3 = 8
    };
    enum class LevelFailReason {
        NotApplicable = 0,
        OutOfTime = 1,
        OutOfMoves = 2,
        Collided = 3,
        OutOfHealth = 4
    };
    enum class PowerUpNames {
        PowerUp1 = 0,
        PowerUp2,
        PowerUp3,
        PowerUp4,
        PowerUp5,
        PowerUp6,
        PowerUp7,
        PowerUp8,
        PowerUp9,
        PowerUp10
    };

    using DefaultsHook = std::function<void(vendors::firebase::DefaultsMap&)>;

    FirebaseManager();

    // The manager of the current engine, made on first use; nullptr only when
    // no engine exists.
    static FirebaseManager* Instance();

    // An AdMob payment in currency units. AdMob pays in micro-units and the
    // revenue has always been worked out in single precision; every report
    // of the payment (Firebase, ByteBrew, AppsFlyer) takes this one figure,
    // so every service sees the same.
    static float AdmobRevenue(const vendors::admob::AdValue& value);

    // ---- start-up and remote configuration
    void InitializeFirebase();
    void setLTVandJsonData();
    void callFirebaseCustomDefaults();
    void FetchComplete(const vendors::firebase::Future<>& fetchTask);
    // False when the step ended early (an unusable remote ads configuration,
    // no configuration to copy the switches from): no hand-over, no
    // thresholds; the fail-safe hands over.
    bool setUpSDKAfterFBInit();
    void loadLTVData();
    void setFirebaseRemoteValuesGameLogicFN(DefaultsHook customRemoteValuesFuntion,
                                            std::function<void()> GameLogicRemoteValuesFuntion);
    std::int64_t GetRemoteLong(const std::string& key, std::int64_t defaultValue);
    bool GetRemoteValueBool(const std::string& key, bool defaultValue);
    double GetRemoteValueDouble(const std::string& key, double defaultValue);
    std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue);

    // ---- events; none of them lets a failure reach its caller
    void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                             LevelFailReason levelFailReason);
    // admobData / maxAdData: nullptr when the network gave none.
    void logAdmobData(AdStatus adStatus, AdFormats adFormat, Tallyra::Placeholders placeholderName,
                      const std::string& subPlaceholder, const vendors::admob::AdValue* admobData);
    void logMaxAdData(AdStatus adStatus, AdFormats adFormat, Tallyra::Placeholders placeholderName,
                      const std::string& subPlaceholder, const vendors::max::AdInfo* maxAdData);
    void logPowerUpUsage(PowerUpNames powerUpNameStandardized,
                         const std::string& powerUpNameAsPerGame);
    void logEvent(const std::string& eventName);
    // An absent (nullopt) or empty parameter name sends the bare event.
    void logEventWithIntValueParameter(const std::string& eventName,
                                       const std::optional<std::string>& parameterName,
                                       int parameterValue);
    void LogEventWithStringValueParameter(const std::string& eventName,
                                          const std::optional<std::string>& parameterName,
                                          const std::optional<std::string>& parameterValue);
    bool isFirebaseOkToUse() const { return _FirebaseOkToUse; }
    void log(const std::string& msg);
    bool shouldShowOpenAdsOnStartUpBasedOnSessionNumber();

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<PlaceholderReader> reader_;
    engine::HeldInstance<Tallyra> sdk_;
    bool FirebaseLogsEnabled() const;
    vendors::firebase::DefaultsMap defaults;
    DefaultsHook customRemoteValuesFuntion;
    std::function<void()> setGameLogicRemoteValuesFuntion;
    bool _FirebaseOkToUse = false;
    std::int32_t currentLevelNumber = -1;
    std::string currentLevelType = "Default";
    std::string currentLevelStatus = "Default";

  public:
    bool logAdRequests = false;
    bool logBannerAdData = false;
    bool canCallStartUpScene = true;

  private:
    std::string AdsJson;

  public:
    bool EnableNativeAds = false;
    bool EnableQualityAdjuster = false;
    bool DisableSDKOnLowMemory = false;
    bool SendRevDataToBB = false;
    std::string LTVjson;
    double LtvDay1Top10 = 0.035131999931763858;
    double LtvDay1Top20 = 0.013849999872036278;
    double LtvDay1Top30 = 0.0071549999993294477;
    double LtvDay1Top40 = 0.0039739999629091471;
    double LtvDay1Top50 = 0.0024639999028295279;

    // The compiled-in thresholds document (initial LTVjson and the remote
    // default of "LTVjson_Android").
    static const char* const kDefaultLTVjson;

  private:
    std::optional<RootObject> ltvData;

    // The stages of the start-up chain, so that a repeated start or a service
    // that answers twice cannot run a stage a second time.
    enum class Stage {
        NotStarted,
        Offline,
        CheckingDependencies,
        DependenciesFailed,
        RegisteringDefaults,
        Fetching,
        Activating,
        Applied
    };
    Stage stage_ = Stage::NotStarted;

    // The poor-device gate of the progression, power-up and one-parameter events.
    bool DeviceHeldBackAsPoor();
    void OnDependencyCheck(
        const vendors::firebase::Future<vendors::firebase::DependencyStatus>& task);
    void OnDefaultsRegistered();
    void OnFetchFinished(const vendors::firebase::Future<>& fetchTask);
    void CopyThresholds(const RootObject& document);

    friend struct FirebaseManagerHome;
};

const char* ToString(FirebaseManager::AdFormats value);
const char* ToString(FirebaseManager::AdStatus value);
const char* ToString(FirebaseManager::LevelStatus value);
const char* ToString(FirebaseManager::LevelType value);
const char* ToString(FirebaseManager::LevelFailReason value);
const char* ToString(FirebaseManager::PowerUpNames value);
