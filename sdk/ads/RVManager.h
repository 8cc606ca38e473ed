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
class RewardedAd;
struct AdValue;
}  // namespace vendors::admob
namespace vendors::max {
struct AdInfo;
struct ErrorInfo;
}  // namespace vendors::max

class FirebaseManager;
class PlaceholderReader;

// Rewarded videos on AdMob or MAX, chosen per placement by the ads
// configuration; the caller hears through its completion callback that the
// player has earned the reward.
class RVManager : public engine::Component {
  public:
    static RVManager* Instance();

    void loadRewardedVideoAds();
    // True when a network was asked to show one.
    bool showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                              std::function<void()> rewardedFailedCallback);
    bool isRewardedVideoAdAvailable(Tallyra::Placeholders placeholer, bool loadNewRV);
    void log(const std::string& text);

    // MAX rewarded-ad events; registered once, when the manager starts.
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                     const vendors::max::ErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId,
                                    const vendors::max::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                          const vendors::max::ErrorInfo& errorInfo,
                                          const vendors::max::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                         const vendors::max::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void onAdClickedEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);

    // ---- for inspection
    std::int32_t retryAttempts() const { return retryAttempt; }
    double lastRetryDelay() const { return retryDelay; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldService<PlaceholderReader> reader_;
    engine::HeldInstance<Tallyra> sdk_;
    void LoadAdmob();
    void AttachAdmobHandlers(const std::shared_ptr<vendors::admob::RewardedAd>& ad);
    void OnAdmobClosed(const vendors::admob::RewardedAd* ad);
    void OnAdmobFailedToShow(const vendors::admob::RewardedAd* ad, const std::string& message);
    void OnAdmobPaid(const vendors::admob::AdValue& value);
    bool AdmobReady() const;
    void RetryLoad();

    static engine::Ref<RVManager> _Instance;
    std::function<void()> rewardedVideoAdCallbackAction;
    bool rewardedVideoAdisCompleted = false;
    bool rewardedVideoAdClosed = false;
    std::int32_t retryAttempt = 0;
    double retryDelay = 0;
    std::shared_ptr<vendors::admob::RewardedAd> rewardedVideoAd;

    bool maxHooked_ = false;
    // The AdMob ad on screen: the loader leaves it alone, and its close or
    // failure counts once.
    std::shared_ptr<vendors::admob::RewardedAd> admobOnScreen_;
    // A MAX rewarded ad is on screen: its close counts once.
    bool maxOnScreen_ = false;
    // The AdMob completion waits for the next frame; it is the callback of
    // the request whose ad closed.
    std::function<void()> admobClosedCallback_;
    std::uint64_t admobLoadSerial_ = 0;
    std::uint64_t admobLoadAnswered_ = 0;
};
