/*
 * Checks the offers of health and guns that the HUD makes during play, each of which can be paid
 * for with coins, earned with a video or declined. A test opens an offer through the HUD, picks an
 * answer and then looks at the coins, the panel, the time scale and the recorded ad requests.
 * Coins, the current gun price and the remote values are static and outlive a single HUD, so tests
 * set the ones they rely on.
 */
#include <limits>

#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "game/ui/UiManager.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/GenericAction.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "support/MissionFixture.h"

namespace {

class UiManagerOffersTest : public MissionTest {
  protected:
    UiManagerOffersTest() {
        // Set before the first frame, because the HUD takes its opening gun price from the remote
        // value when it starts.
        RemoteValues::GunPickDefaultCash = 100;
        RemoteValues::GunPickIncreaseCash = 20;
        engine::GameObject* player = eng->CreateObject("Player");
        player->SetTag("Player");
        playerHealth = player->AddComponent<packages::Health>();
        hud->PlayerHealthController = playerHealth;
        action = player->AddComponent<packages::GenericAction>();
        hud->Genericaction = action;
        gun = eng->CreateObject("GunPickUp")->AddComponent<packages::GenericActionTrigger>();
        // Makes the trigger ask for payment; with false the gun is handed over at once.
        gun->WithAd = true;
        // Counts guns at the point where the pickup's action would run, so a closed panel alone
        // does not pass for a gun given.
        gun->OnDoAction.Add([this] { ++gunsGiven; });
        action->SetCurrentTrigger(gun);
        pickup = eng->CreateObject("HealthPickup");
        StepFrames(1);  // the HUD starts: the gun price is set
    }
    ~UiManagerOffersTest() override {
        // A test may leave a changed rise behind, such as -50, and the static values would carry
        // it into later tests.
        RemoteValues::GunPickDefaultCash = 100;
        RemoteValues::GunPickIncreaseCash = 20;
    }
    // Leaves health below the maximum, so that a refill can be told from no change.
    void Hurt() { playerHealth->Damage(60.f); }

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
    // Health costs 100. Exactly 100 coins are enough and leave 0, 250 leave 150, and 99 buy
    // nothing.
    const Case cases[] = {{100, true, 0}, {250, true, 150}, {99, false, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        GameData::SetPlayerCoins(c.coins);
        playerHealth->ResetHealth();
        Hurt();
        pickup->SetActive(true);
        hud->EnableGetHealthPanel(pickup);
        // The offer slows the game almost to a stop instead of setting the scale to 0.
        EXPECT_FLOAT_EQ(eng->timeScale(), 1e-5f);
        hud->GethealthWithCoins();
        EXPECT_EQ(GameData::PlayerCoins(), c.after);
        EXPECT_EQ(playerHealth->currentHealth() == playerHealth->maxHealth(), c.bought);
        EXPECT_EQ(pickup->activeSelf(), !c.bought);
        EXPECT_EQ(Shown("GetHealthPanel"), !c.bought);
        EXPECT_FLOAT_EQ(eng->timeScale(), c.bought ? 1.f : 1e-5f);
        // Closes the panel that a refused purchase leaves open; after a purchase it is closed
        // already.
        hud->OffGetHealthPanel();
    }
}

TEST_F(UiManagerOffersTest, HealthForAVideoAndDeclined) {
    Hurt();
    hud->EnableGetHealthPanel(pickup);
    hud->GethealthWithAd();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->sub, "Get_Health_RV");
    EXPECT_FALSE(LastAd()->failed);  // no video ready: the panel stays open
    EXPECT_TRUE(Shown("GetHealthPanel"));
    LastAd()->complete();
    EXPECT_FLOAT_EQ(playerHealth->currentHealth(), playerHealth->maxHealth());
    EXPECT_FALSE(pickup->activeSelf());
    EXPECT_FALSE(Shown("GetHealthPanel"));

    pickup->SetActive(true);
    hud->EnableGetHealthPanel(pickup);
    hud->AvoidGetHealth();
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->sub, "Cancel_GetHealth_Inter");
    // Declining leaves the pickup in the world, so it can still be taken later.
    EXPECT_TRUE(pickup->activeSelf());
    EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
}

TEST_F(UiManagerOffersTest, GunsForCoinsGetDearerAndTheRestartResetsThePrice) {
    GameData::SetPlayerCoins(500);
    hud->PickGunTrigger();
    EXPECT_TRUE(Shown("PickGunAdPanel"));
    EXPECT_FLOAT_EQ(eng->timeScale(), 1e-4f);
    EXPECT_EQ(hud->PickGunCoinsText->text(), "100");
    hud->PickGunWithCoins();
    // The price rises by 20 after each purchase: 500 - 100 leaves 400, then 400 - 120 leaves 280,
    // and the next gun costs 140.
    EXPECT_EQ(GameData::PlayerCoins(), 400);
    EXPECT_EQ(gunsGiven, 1);
    EXPECT_FALSE(Shown("PickGunAdPanel"));
    EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
    hud->PickGunTrigger();
    EXPECT_EQ(hud->PickGunCoinsText->text(), "120");
    hud->PickGunWithCoins();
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
    LastAd()->failed();  // no video ready: closed without the gun
    EXPECT_EQ(gunsGiven, 1);
    EXPECT_FALSE(Shown("PickGunAdPanel"));

    hud->PickGunTrigger();
    hud->AvoidWatchAdToGetGun();
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->sub, "Avoid_Gun_Reward");
    EXPECT_FALSE(Shown("PickGunAdPanel"));

    gun->WithAd = false;
    // The count is taken just before the trigger, so the check below covers requests of whatever
    // kind.
    std::size_t asked = ads.size();
    hud->PickGunTrigger();
    EXPECT_EQ(gunsGiven, 2);
    EXPECT_FALSE(Shown("PickGunAdPanel"));
    EXPECT_EQ(ads.size(), asked);
}

TEST_F(UiManagerOffersTest, RemotePricesThatDoNotFitAreZeroNeverWrapped) {
    struct Case {
        std::int64_t remote;
        std::int32_t price;
    };
    // Cut down to 32 bits, the fourth value would come out as 100 and look like a proper price,
    // which is why anything out of range has to become 0. The largest 32-bit value still fits and
    // passes unchanged.
    const Case cases[] = {
        {100, 100},
        {-5, 0},
        {std::int64_t{1} << 32, 0},
        {(std::int64_t{1} << 32) + 100, 0},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(UiManager::GunPriceFromRemote(c.remote), c.price);
    }
    // A price rise past the largest price stays there; a negative rise adds
    // nothing.
    GameData::SetPlayerCoins(std::numeric_limits<std::int32_t>::max());
    // Adding the rise of 20 would go 15 past the largest value, so the price has to stop there.
    // The purchase itself leaves 5 coins.
    GameData::GunPickCoinAmmount = std::numeric_limits<std::int32_t>::max() - 5;
    hud->PickGunTrigger();
    hud->PickGunWithCoins();
    EXPECT_EQ(GameData::GunPickCoinAmmount, std::numeric_limits<std::int32_t>::max());
    EXPECT_GE(GameData::PlayerCoins(), 0);
    RemoteValues::GunPickIncreaseCash = -50;
    GameData::GunPickCoinAmmount = 100;
    GameData::SetPlayerCoins(1000);
    hud->PickGunTrigger();
    hud->PickGunWithCoins();
    // Had the rise of -50 been applied, the next gun would cost 50.
    EXPECT_EQ(GameData::GunPickCoinAmmount, 100);
}

TEST_F(UiManagerOffersTest, CoinsNeverGoNegative) {
    GameData::SetPlayerCoins(0);
    // Repeated because a refused purchase leaves its panel open, and asking again on top of it
    // must not charge or give anything either.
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
