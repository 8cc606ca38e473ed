/*
 * Passes the game's requests for interstitials and rewarded videos on to the SDK object, which is
 * looked up on each request instead of being kept. One component registers itself as the shared
 * instance when it is created and withdraws when it is destroyed; callers reach it through the
 * static look-up. The banner, rewarded-interstitial and log calls have empty bodies: they drop
 * their arguments, callbacks included.
 */
#include "game/ui/AddsCalling.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

engine::Ref<AddsCalling> AddsCalling::instance;

// The registered object wins; otherwise the engine is searched and a hit is remembered, so a call
// made before OnCreate can still succeed. Null means no engine or no such component, and callers
// have to test for it.
AddsCalling* AddsCalling::Instance() {
    if (AddsCalling* registered = instance.get()) return registered;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    AddsCalling* found = e->FindFirst<AddsCalling>();
    if (found) instance = found;
    return found;
}

void AddsCalling::OnCreate() {
    if (!instance) instance = this;
}

void AddsCalling::OnDestroy() {
    // A duplicate that goes away must not clear the slot of the object that registered first.
    if (instance.get() == this) instance = nullptr;
}

void AddsCalling::ShowInterestitial(Tallyra::Placeholders PlaceHolder,
                                    const std::string& SubPlaceHolder,
                                    std::function<void()> OnAdClose) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) {
        // A game built without the SDK object shows no ads, and says so.
        engine::Log::Debug("AddsCalling: there is no SDK object; no interstitial for " +
                           SubPlaceHolder);
        return;
    }
    sdk->ShowInterestitial(PlaceHolder, SubPlaceHolder, std::move(OnAdClose));
}

void AddsCalling::ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                                      std::function<void()> RewardedComplete,
                                      std::function<void()> RewardedFailed) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) {
        engine::Log::Debug("AddsCalling: there is no SDK object; no rewarded video for " + Msg);
        // Neither callback runs on this path.
        return;
    }
    sdk->showRewardedVideoAds(PlaceHolder, Msg, std::move(RewardedComplete),
                              std::move(RewardedFailed));
}

void AddsCalling::ShowBanner(const std::string& /*msg*/) {}
void AddsCalling::HideBanner() {}
void AddsCalling::ShowBigBanner(const std::string& /*Msg*/) {}
void AddsCalling::HideBigBanner() {}
void AddsCalling::ShowRewardedInterstiatial(const std::string& /*Msg*/,
                                            std::function<void()> /*RewardedComplete*/,
                                            std::function<void()> /*RewardedCanceled*/,
                                            std::function<void()> /*RewardedFailed*/) {}
void AddsCalling::Log(const std::string& /*msg*/) {}
void AddsCalling::ParameterizedLog(const std::string& /*EventName*/,
                                   const std::string& /*ParameterName*/,
                                   const std::string& /*ParameterValue*/) {}
