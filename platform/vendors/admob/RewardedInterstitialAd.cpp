/*
 * Loads and shows rewarded interstitials through the shared code in FullScreenAd, differing from
 * the other formats in the market format and the type name used in the records. LoadFormat builds
 * the ad from the filled creative, and the reward handler given to Show is kept by the
 * presentation until the market reports the reward.
 */
#include "platform/vendors/admob/RewardedInterstitialAd.h"

namespace vendors::admob {

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback callback) {
    Load(engine::Engine::Current(), adUnitId, request, std::move(callback));
}

void RewardedInterstitialAd::Load(engine::Engine& engine, const std::string& adUnitId,
                                  const AdRequest& request, LoadCallback callback) {
    LoadFormat<RewardedInterstitialAd>(engine, market::Format::RewardedInterstitial,
                                       "RewardedInterstitialAd", adUnitId, request,
                                       std::move(callback));
}

RewardedInterstitialAd::RewardedInterstitialAd(engine::Engine& engine, market::Creative creative)
    : FullScreenAd(engine, market::Format::RewardedInterstitial, "RewardedInterstitialAd",
                   std::move(creative)) {}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> userRewardEarnedCallback) {
    ShowAd(std::move(userRewardEarnedCallback));
}

}  // namespace vendors::admob
