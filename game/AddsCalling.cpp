/*
 * Passes ad requests from game code on to the Tallyra object, which is looked up afresh for each
 * request, so no pointer to it is held between calls. Creating the component claims the shared
 * instance reference, destroying it releases the reference, and the static look-up reads it.
 */
#include "game/AddsCalling.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"

engine::Ref<AddsCalling> AddsCalling::instance;

AddsCalling* AddsCalling::Instance() {
    return engine::FindInstance(instance);
}

void AddsCalling::OnCreate() {
    engine::ClaimInstance(instance, this);
}

void AddsCalling::OnDestroy() {
    engine::ReleaseInstance(instance, this);
}

void AddsCalling::ShowInterestitial(Tallyra::Placeholders PlaceHolder,
                                    const std::string& SubPlaceHolder,
                                    std::function<void()> OnAdClose) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) {
        // A game built without the SDK object shows no ads, and says so.
        engine::Log::Debug("AddsCalling: there is no SDK object; no interstitial for " +
                           SubPlaceHolder);
        // OnAdClose is not run on this path, so a caller must not rely on it alone to carry on
        // after asking.
        return;
    }
    // The callback is moved out here, so OnAdClose must not be used after this call.
    sdk->ShowInterestitial(PlaceHolder, SubPlaceHolder, std::move(OnAdClose));
}

void AddsCalling::ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                                      std::function<void()> RewardedComplete,
                                      std::function<void()> RewardedFailed) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) {
        engine::Log::Debug("AddsCalling: there is no SDK object; no rewarded video for " + Msg);
        // Neither callback runs here: a missing SDK object is not reported through RewardedFailed.
        return;
    }
    sdk->showRewardedVideoAds(PlaceHolder, Msg, std::move(RewardedComplete),
                              std::move(RewardedFailed));
}

void AddsCalling::ShowBanner(const std::string& /*msg*/) {}
void AddsCalling::HideBanner() {}
void AddsCalling::ShowBigBanner(const std::string& /*Msg*/) {}
void AddsCalling::HideBigBanner() {}
// The three callbacks are dropped without being called, so no caller may wait for one of them.
void AddsCalling::ShowRewardedInterstiatial(const std::string& /*Msg*/,
                                            std::function<void()> /*RewardedComplete*/,
                                            std::function<void()> /*RewardedCanceled*/,
                                            std::function<void()> /*RewardedFailed*/) {}
void AddsCalling::Log(const std::string& /*msg*/) {}
void AddsCalling::ParameterizedLog(const std::string& /*EventName*/,
                                   const std::string& /*ParameterName*/,
                                   const std::string& /*ParameterValue*/) {}
