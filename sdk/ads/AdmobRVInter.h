#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "sdk/Tallyra.h"

namespace vendors::admob {
class RewardedInterstitialAd;
struct AdValue;
}  // namespace vendors::admob

class FirebaseManager;

// Rewarded interstitials on one AdMob unit. Every outcome, success and failure
// alike, reaches the caller on the frame after the network's event, and the
// next ad is loaded after each use with the growing retry delay.
class AdmobRVInter : public engine::Component {
  public:
    static AdmobRVInter* Instance();

    bool isRewardedIntertitialAvailable();
    void loadAdmobRVInter();
    // The placement is not used: every report names the SDK's
    // Placeholder_RVInter.
    bool showAdmobRVInter(Tallyra::Placeholders placeHolderName,
                          std::function<void()> rewardedAdCompleted,
                          std::function<void()> rewardedFailedCallback);
    void invokeLoadAd();
    void log(const std::string& text);

    // ---- for inspection
    std::int32_t retryAttempts() const { return retryAttempt; }
    double lastRetryDelay() const { return retryDelay; }
    bool loading() const { return CurrentlyTheAdIsBeingLoaded; }

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldInstance<Tallyra> sdk_;
    void RegisterEventHandlers(const std::shared_ptr<vendors::admob::RewardedInterstitialAd>& ad);
    // One outcome per show request: the first of close or failure decides,
    // any later report of the same ad is dropped.
    void EndRequest(bool rewarded);

    static engine::Ref<AdmobRVInter> _Instance;
    std::shared_ptr<vendors::admob::RewardedInterstitialAd> _rewardedInterstitialAd;
    std::int32_t retryAttempt = 0;
    double retryDelay = 0;
    bool CurrentlyTheAdIsBeingLoaded = false;
    bool adCompleted = false;
    bool adFailed = false;
    bool invokeLoadCall = false;
    bool adRewarded = false;
    std::function<void()> rvCompletedCallBack;
    std::function<void()> rvFailedCallBack;

    // The show request whose outcome is still to be told.
    bool requestOpen_ = false;
    // Bumped by every load, so a late answer of an earlier load is ignored.
    std::uint64_t loadSerial_ = 0;
};
