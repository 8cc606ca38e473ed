#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/max/AdInfo.h"
#include "sdk/analytics/FirebaseManager.h"

class Tallyra;

// Connects the SDK to ByteBrew: initialises it, asks for its remote values
// with a bounded retry, and turns the SDK's reports into ByteBrew custom,
// progression and ad events. Lives on the SDK's ByteBrew object, which the
// SDK switches on when it leaves the splash; governed by Tallyra's
// EnableByteBrew (ad events also by FirebaseManager's SendRevDataToBB).
class ByteBrewHelper : public engine::Component {
  public:
    ByteBrewHelper();

    // The registered connector; FirebaseManager copies reports only while it
    // is set. A weak handle, so a destroyed connector reads as none.
    static engine::Ref<ByteBrewHelper> Instance;

    std::function<void()> customRemoteValuesMethod;

    // Seconds from the level's start to now, on the local clock.
    double TimeTakenInSeconds() const;

    void setRemoteConfigOnSuccess(std::function<void()> SuccessMethod);
    void fetchByteBrewRemoteConfig();
    bool isByteBrewInitialized();
    void logLevelProgression(FirebaseManager::LevelStatus levelStatus,
                             FirebaseManager::LevelType levelType, int LevelNumber,
                             FirebaseManager::LevelFailReason levelFailReason);
    // The ad information / paid value is nullptr when the network gave none.
    void logMaxAdData(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                      const std::string& placeholderName, const std::string& subplaceholder,
                      const vendors::max::AdInfo* maxAdData);
    void logAdmobData(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                      const std::string& placeholderName, const std::string& subplaceholder,
                      const vendors::admob::AdValue* admobData);
    void logPowerUpUsage(FirebaseManager::PowerUpNames PowerUpNameStanderdized,
                         const std::string& powerUpNameAsPerGame);
    void logEvent(const std::string& eventName);
    // An absent (nullopt) parameter name is refused as an error; an empty one
    // is sent.
    void logCustomEvent(const std::string& eventName,
                        const std::optional<std::string>& parameterName,
                        const std::string& parameterValue);
    void AdWatched(FirebaseManager::AdFormats adFormat);
    void ResetAds();
    void log(const std::string& msg);

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    bool SendRevDataToBB() const;
    engine::HeldService<FirebaseManager> firebase_;
    bool Enabled() const;
    void OnRemoteValuesUpdated();
    void SendAdEvent(FirebaseManager::AdFormats adFormat, const std::string& placeholderName);
    engine::Routine RetryFetch();

    std::int32_t totalInterestitialAds = 0;
    std::int32_t totalRewardedVideoAds = 0;
    std::int32_t currentLevelNumber = -1;
    std::string currentLevelType = "Default";
    std::string currentLevelStatus = "Default";
    engine::Clock::TimePoint LevelStartTime;
    std::int32_t retryCounter = 0;
    engine::RoutineHandle CR_retryConfig;
    bool updateCallbackRegistered_ = false;
};
