// The HUD's pickup offers: cash, health and guns, each given at once or
// offered for a rewarded video or coins, and declined for an interstitial.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/AddsCalling.h"
#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/character/GenericActionTrigger.h"

using engine::Log;

namespace {

// In coins; a balance of exactly 100 is enough to buy the refill.
constexpr std::int32_t kHealthPrice = 100;
// Nearly stopped but not zero: ten real seconds pass as 0.0001 seconds of scaled time.
constexpr float kOfferTimeScale = 1e-5f;
constexpr float kGunOfferTimeScale = 1e-4f;

// An empty or expired reference is skipped, so a scene may leave a panel unwired.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->SetActive(on);
}

// A sum of coins that would run past 32 bits stops at the nearest 32-bit
// value: wrapped around, a balance or a price would change sign.
std::int32_t Clamped(std::int64_t value) {
    // The sum has to arrive in 64 bits for the limit to work: 2147483600 + 100 comes in as
    // 2147483700 and leaves as 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The result can be negative: 3000000000 comes out as -1294967296. The step through the unsigned
// type makes the cut explicit.
std::int32_t UiManager::GunPriceFromRemote(std::int64_t value) {
    // Keeps the low 32 bits, two's complement.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// ---- cash

void UiManager::CashPickUp(std::int32_t value, bool WithAd, engine::GameObject* Collectable) {
    // Both fields are set before the branch because addCash reads the amount from CashValue, and
    // the video's completion later reads both.
    cashOffer.CashValue = value;
    cashOffer.CashCollectable = Collectable;
    if (!WithAd) {
        addCash(Collectable);
        return;
    }
    Show(cashOffer.GetCashAdPanel, true);
    Focus(true);
    // The hold is tied to this panel, so closing must go through CloseGetcashPanel, which releases
    // it for the same panel.
    HoldScale(cashOffer.GetCashAdPanel, kOfferTimeScale);
}

// Pays out cashOffer.CashValue, not an amount taken from the pickup, so CashPickUp must have
// stored it first. A null pickup still pays; there is just nothing to switch off.
void UiManager::addCash(engine::GameObject* Colectable) {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) music->PlayCoinSound();
    if (media::ParticleSystem* fx = cashOffer.CashPickUpParticles.get()) fx->Play();
    GameData::AddPlayerCoins(cashOffer.CashValue);
    UpdateTotalCoins();
    if (Colectable) Colectable->SetActive(false);
}

void UiManager::GetCashwithAD() {
    AddsCalling* ads = Ads();
    // Without an ads object the offer stays open with time still held, and the player can decline
    // it.
    if (!ads) return;
    // The completion may run after the HUD is gone, so it holds a Ref and checks it rather than
    // using a bare this.
    engine::Ref<UiManager> self = this;
    ads->ShowRewardedVideoAd(Tallyra::Placeholders::Reward, "FreeCash_RV",
                             [self] {
                                 UiManager* hud = self.get();
                                 if (!hud) return;
                                 // Taken: switched off where it lies. It is no pooled drop, so
                                 // it stays out of the drops' pool rather than coming back as
                                 // one.
                                 hud->addCash(hud->cashOffer.CashCollectable.get());
                                 hud->CloseGetcashPanel();
                             },
                             {});
}

void UiManager::AvoidGetCash() {
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Cancel_FreeCash_Inter", {});
    }
    // Runs whether or not there was an ads object, so declining always closes the panel and gives
    // the time scale back.
    CloseGetcashPanel();
}

void UiManager::CloseGetcashPanel() {
    Show(cashOffer.GetCashAdPanel, false);
    ReleaseScale(cashOffer.GetCashAdPanel);
    Focus(false);
}

// ---- health

void UiManager::EnableGetHealthPanel(engine::GameObject* collectableObject) {
    // Kept so that CollectHealth can switch this pickup off once the offer is taken.
    healthOffer.CollectableObject = collectableObject;
    Show(healthOffer.GetHealthPanel, true);
    Focus(true);
    HoldScale(healthOffer.GetHealthPanel, kOfferTimeScale);
}

void UiManager::GethealthWithAd() {
    AddsCalling* ads = Ads();
    if (!ads) return;
    engine::Ref<UiManager> self = this;
    ads->ShowRewardedVideoAd(Tallyra::Placeholders::Reward, "Get_Health_RV",
                             [self] {
                                 if (UiManager* hud = self.get()) hud->CollectHealth();
                             },
                             {});
}

void UiManager::GethealthWithCoins() {
    // With 99 coins nothing happens and the panel stays open; with 100 the purchase goes through
    // and leaves 0.
    if (GameData::PlayerCoins() < kHealthPrice) return;
    CollectHealth();
    GameData::AddPlayerCoins(-static_cast<long long>(kHealthPrice));
    UpdateTotalCoins();
}

// Shared by the video and the coin purchase. It closes the panel itself, so neither caller does,
// and it fills health to the maximum however much was missing.
void UiManager::CollectHealth() {
    OffGetHealthPanel();
    if (packages::Health* health = healthOffer.PlayerHealthController.get()) {
        health->SetHealth(health->maxHealth());
    }
    Show(healthOffer.CollectableObject, false);
    if (media::ParticleSystem* fx = healthOffer.AddHealthParticles.get()) fx->Play();
}

void UiManager::AvoidGetHealth() {
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Cancel_GetHealth_Inter", {});
    }
    OffGetHealthPanel();
}

void UiManager::OffGetHealthPanel() {
    Show(healthOffer.GetHealthPanel, false);
    Focus(false);
    ReleaseScale(healthOffer.GetHealthPanel);
}

// ---- guns

void UiManager::PickGunTrigger() {
    ButtonClickSound();
    packages::GenericAction* action = gunOffer.Genericaction.get();
    packages::GenericActionTrigger* pickup = action ? action->currentTrigger() : nullptr;
    // With no action or no current pickup this also goes to PickGun, which logs the missing
    // action.
    if (!pickup || !pickup->WithAd) {
        PickGun();
        return;
    }
    OnOffPickGunAddPanel(true);
    if (ui::Text* price = gunOffer.PickGunCoinsText.get()) {
        // Read at each opening, since every purchase with coins changes the price.
        price->SetText(std::to_string(GameData::GunPickCoinAmmount));
    }
}

void UiManager::OnOffPickGunAddPanel(bool status) {
    Show(gunOffer.PickGunAdPanel, status);
    Focus(status);
    if (status) {
        // Ten times the scale of the cash and health offers, though still close to a standstill.
        HoldScale(gunOffer.PickGunAdPanel, kGunOfferTimeScale);
    } else {
        ReleaseScale(gunOffer.PickGunAdPanel);
    }
}

void UiManager::PickGun() {
    packages::GenericAction* action = gunOffer.Genericaction.get();
    if (!action) {
        Log::Error("UiManager: no generic action to give the gun");
        return;
    }
    // The pickup's own events give the gun; then the player's animation.
    action->FireCurrentAction();
    action->PlayActionAnimation();
}

void UiManager::WatchadToGetGun() {
    ButtonClickSound();
    AddsCalling* ads = Ads();
    if (!ads) return;
    engine::Ref<UiManager> self = this;
    // Unlike the cash and health offers, this one passes a second callback, which closes the panel
    // without giving the gun.
    ads->ShowRewardedVideoAd(
        Tallyra::Placeholders::Reward, "Free_Gun",
        [self] {
            if (UiManager* hud = self.get()) {
                // The pickup is given while the panel still holds time; closing the panel then
                // releases it.
                hud->PickGun();
                hud->OnOffPickGunAddPanel(false);
            }
        },
        [self] {
            if (UiManager* hud = self.get()) hud->OnOffPickGunAddPanel(false);
        });
}

void UiManager::PickGunWithCoins() {
    // One copy serves as both the charge and the base of the next price: at 500 with a rise of
    // 250, the player pays 500 and the next gun costs 750.
    std::int32_t price = GameData::GunPickCoinAmmount;
    if (GameData::PlayerCoins() < price) return;
    GameData::AddPlayerCoins(-static_cast<long long>(price));
    UpdateTotalCoins();
    // The addition is done in 64 bits and then limited, so a large rise stops at the 32-bit
    // maximum instead of wrapping.
    GameData::GunPickCoinAmmount =
        Clamped(std::int64_t{price} + GunPriceFromRemote(RemoteValues::GunPickIncreaseCash));
    PickGun();
    OnOffPickGunAddPanel(false);
}

void UiManager::AvoidWatchAdToGetGun() {
    ButtonClickSound();
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Avoid_Gun_Reward", {});
    }
    OnOffPickGunAddPanel(false);
}
