/*
 * Drives the HUD's health and gun offers as a player would: open a panel, pay with coins, watch a
 * video or decline, then check coins, panels and time scale. The fixture puts a player, a gun
 * trigger and a health pickup in the scene and wires them into the HUD's offer fields. Videos
 * don't finish by themselves here: a test takes the latest request from LastAd() and calls
 * complete or failed on it, so the state between asking and answering can be checked too. Coins
 * and the gun price are kept in GameData, outside the panels, so tests that pay set the coins
 * first.
 */
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/GameData.h"
#include "game/ui/UiManager.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/GenericAction.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "support/MissionFixture.h"

namespace {

class UiManagerOffersTest : public MissionTest {
  protected:
    UiManagerOffersTest() {
        engine::GameObject* player = eng->CreateObject("Player");
        player->SetTag("Player");
        playerHealth = player->AddComponent<packages::Health>();
        hud->healthOffer.PlayerHealthController = playerHealth;
        action = player->AddComponent<packages::GenericAction>();
        hud->gunOffer.Genericaction = action;
        gun = eng->CreateObject("GunPickUp")->AddComponent<packages::GenericActionTrigger>();
        gun->WithAd = true;
        // Counts runs of the trigger's action, which is how the tests see that a gun was handed
        // over.
        gun->OnDoAction.Add([this] { ++gunsGiven; });
        action->SetCurrentTrigger(gun);
        pickup = eng->CreateObject("HealthPickup");
        StepFrames(1);  // the HUD starts: the gun price is set
    }
    // Without damage a purchase would not show, because the checks compare current health with the
    // maximum.
    void Hurt() { playerHealth->Damage(60.f); }

    // The HUD of a new gameplay scene.
    void NewHud() {
        // The old HUD gets a frame to go before the next is built. The new one knows neither the
        // player's health nor the action, so both are wired again before the frame in which it
        // starts.
        eng->Objects().Destroy(hudObject);
        StepFrames(1);
        eng->Objects().BeginBuild();
        BuildHud();
        eng->Objects().EndBuild();
        hud->healthOffer.PlayerHealthController = playerHealth;
        hud->gunOffer.Genericaction = action;
        StepFrames(1);
    }

    packages::Health* playerHealth = nullptr;
    engine::GameObject* pickup = nullptr;
    packages::GenericAction* action = nullptr;
    packages::GenericActionTrigger* gun = nullptr;
    int gunsGiven = 0;
};

TEST_F(UiManagerOffersTest, HealthForCoinsOnlyWithEnough) {
    struct Case {
        int coins;
        bool bought;
        int after;
    };
    // 250 coins become 150, so the price is 100. The other rows sit on the boundary: exactly 100
    // is enough, 99 is refused and stays 99.
    const Case cases[] = {{100, true, 0}, {250, true, 150}, {99, false, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        GameData::SetPlayerCoins(c.coins);
        playerHealth->ResetHealth();
        Hurt();
        pickup->SetActive(true);
        hud->EnableGetHealthPanel(pickup);
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-5f);
        hud->GethealthWithCoins();
        EXPECT_EQ(GameData::PlayerCoins(), c.after);
        EXPECT_EQ(playerHealth->currentHealth() == playerHealth->maxHealth(), c.bought);
        EXPECT_EQ(pickup->activeSelf(), !c.bought);
        EXPECT_EQ(Shown("GetHealthPanel"), !c.bought);
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), c.bought ? 1.f : 1e-5f);
        // Needed after a refusal, which leaves the panel open; after a purchase it is already
        // closed.
        hud->OffGetHealthPanel();
    }
}

TEST_F(UiManagerOffersTest, HealthForAVideoAndDeclined) {
    Hurt();
    hud->EnableGetHealthPanel(pickup);
    hud->GethealthWithAd();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->sub, "Get_Health_RV");
    // This checks that the request carries no failed callback at all, not that the video has not
    // failed yet.
    EXPECT_FALSE(LastAd()->failed);  // no video ready: the panel stays open
    EXPECT_TRUE(Shown("GetHealthPanel"));
    LastAd()->complete();
    EXPECT_FLOAT_EQ(playerHealth->currentHealth(), playerHealth->maxHealth());
    EXPECT_FALSE(pickup->activeSelf());
    EXPECT_FALSE(Shown("GetHealthPanel"));

    // The reward above switched the pickup off. Declining must leave it on, so it has to be on
    // beforehand.
    pickup->SetActive(true);
    hud->EnableGetHealthPanel(pickup);
    hud->AvoidGetHealth();
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->sub, "Cancel_GetHealth_Inter");
    EXPECT_TRUE(pickup->activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(UiManagerOffersTest, GunsForCoinsGetDearerAndTheRestartResetsThePrice) {
    GameData::SetPlayerCoins(500);
    hud->PickGunTrigger();
    EXPECT_TRUE(Shown("PickGunAdPanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f);
    EXPECT_EQ(hud->gunOffer.PickGunCoinsText->text(), "100");
    hud->PickGunWithCoins();
    EXPECT_EQ(GameData::PlayerCoins(), 400);
    EXPECT_EQ(gunsGiven, 1);
    EXPECT_FALSE(Shown("PickGunAdPanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    hud->PickGunTrigger();
    EXPECT_EQ(hud->gunOffer.PickGunCoinsText->text(), "120");
    hud->PickGunWithCoins();
    // The second gun costs the raised price: 400 - 120 = 280. Each purchase adds 20, so the next
    // price is 140.
    EXPECT_EQ(GameData::PlayerCoins(), 280);
    EXPECT_EQ(GameData::GunPickCoinAmmount, 140);
    // Too few coins: nothing happens, the panel stays.
    GameData::SetPlayerCoins(139);
    hud->PickGunTrigger();
    hud->PickGunWithCoins();
    EXPECT_EQ(GameData::PlayerCoins(), 139);
    EXPECT_TRUE(Shown("PickGunAdPanel"));
    EXPECT_EQ(gunsGiven, 2);
}

TEST_F(UiManagerOffersTest, GunsForAVideoOrFreeOrDeclined) {
    hud->PickGunTrigger();
    hud->WatchadToGetGun();
    EXPECT_EQ(LastAd()->sub, "Free_Gun");
    LastAd()->complete();
    EXPECT_EQ(gunsGiven, 1);
    EXPECT_FALSE(Shown("PickGunAdPanel"));

    hud->PickGunTrigger();
    hud->WatchadToGetGun();
    // The gun offer does pass a failed callback, unlike the health offer, and it closes the panel.
    LastAd()->failed();  // no video ready: closed without the gun
    EXPECT_EQ(gunsGiven, 1);
    EXPECT_FALSE(Shown("PickGunAdPanel"));

    hud->PickGunTrigger();
    hud->AvoidWatchAdToGetGun();
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->sub, "Avoid_Gun_Reward");
    EXPECT_FALSE(Shown("PickGunAdPanel"));

    gun->WithAd = false;
    // With WithAd off the gun comes at once, without a panel. The unchanged number of requests
    // shows that no ad was asked for either.
    std::size_t asked = ads.size();
    hud->PickGunTrigger();
    EXPECT_EQ(gunsGiven, 2);
    EXPECT_FALSE(Shown("PickGunAdPanel"));
    EXPECT_EQ(ads.size(), asked);
}

// Remote prices are 64-bit; the HUD cuts each to 32 bits when it takes it.
TEST_F(UiManagerOffersTest, RemotePricesAreCutTo32Bits) {
    struct Case {
        std::int64_t price, rise;
        const char* shown;
        std::int32_t coinsAfter;  // from 1000, after one gun bought with coins
        const char* next;         // the price shown after that purchase
    };
    constexpr std::int64_t k32 = std::int64_t{1} << 32;
    // Cutting keeps the low 32 bits as a signed value: 5'000'000'000 - 4'294'967'296 =
    // 705'032'704, and k32 - 1 becomes -1. A negative price pays the player, so -5 turns 1000
    // coins into 1005, and the next price is -5 + 20 = 15. In the last row 1000 + 2^31 stops at
    // the 32-bit maximum, and the price, already at the minimum, cannot fall by 1.
    const Case cases[] = {
        {100, 20, "100", 900, "120"},
        {k32 + 100, k32 + 20, "100", 900, "120"},
        {k32, 20, "0", 1000, "20"},
        {-5, 20, "-5", 1005, "15"},
        {5'000'000'000, 20, "705032704", 1000, "705032704"},  // more than the coins held
        {k32 - 1, -k32 + 7, "-1", 1001, "6"},
        // A sum past 32 bits stops at the nearest 32-bit value.
        {std::int64_t{1} << 31, -1, "-2147483648", std::numeric_limits<std::int32_t>::max(),
         "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ServeRemote({{"GunPickDefaultCash", c.price}, {"GunPickIncreaseCash", c.rise}});
        NewHud();  // the next gameplay scene takes the price
        GameData::SetPlayerCoins(1000);
        hud->PickGunTrigger();
        EXPECT_EQ(hud->gunOffer.PickGunCoinsText->text(), c.shown);
        hud->PickGunWithCoins();
        EXPECT_EQ(GameData::PlayerCoins(), c.coinsAfter);
        // Closes the panel in the row whose price is more than the coins held; the purchase closes
        // it in the others.
        hud->AvoidWatchAdToGetGun();
        hud->PickGunTrigger();
        EXPECT_EQ(hud->gunOffer.PickGunCoinsText->text(), c.next);
        hud->AvoidWatchAdToGetGun();
    }
}

TEST_F(UiManagerOffersTest, CoinsNeverGoNegative) {
    GameData::SetPlayerCoins(0);
    // Refused purchases leave their panels open, so later rounds also open offers that are already
    // up.
    for (int i = 0; i < 3; ++i) {
        hud->EnableGetHealthPanel(pickup);
        hud->GethealthWithCoins();
        hud->PickGunTrigger();
        hud->PickGunWithCoins();
    }
    EXPECT_EQ(GameData::PlayerCoins(), 0);
    EXPECT_EQ(gunsGiven, 0);
}

}  // namespace
