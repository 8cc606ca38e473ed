/*
 * Loads and shows rewarded ads through the shared code in FullScreenAd. LoadFormat delivers a new
 * RewardedAd or an error, and Show hands the app's reward handler to ShowAd, which tests it before
 * calling, so an empty handler is allowed.
 */
#include "platform/vendors/admob/RewardedAd.h"

namespace vendors::admob {

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback callback) {
    Load(engine::Engine::Current(), adUnitId, request, std::move(callback));
}

void RewardedAd::Load(engine::Engine& engine, const std::string& adUnitId, const AdRequest& request,
                      LoadCallback callback) {
    LoadFormat<RewardedAd>(engine, market::Format::Rewarded, "RewardedAd", adUnitId, request,
                           std::move(callback));
}

RewardedAd::RewardedAd(engine::Engine& engine, market::Creative creative)
    : FullScreenAd(engine, market::Format::Rewarded, "RewardedAd", std::move(creative)) {}

void RewardedAd::Show(std::function<void(const Reward&)> userRewardEarnedCallback) {
    ShowAd(std::move(userRewardEarnedCallback));
}

}  // namespace vendors::admob
