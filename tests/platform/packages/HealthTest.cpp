/*
 * Checks how health is lowered, limited and restored, and which events each change sends.
 * HealthTest counts damage and deaths on both the code events and the scene events, which must
 * agree. HealthEventsTest writes deaths and revivals into one list, so their order is checked too.
 * The rule behind most cases is that a death is announced when health reaches zero from above, and
 * not again until the character has come back.
 */
#include "platform/packages/Health.h"

#include <cmath>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

using packages::Health;

class HealthTest : public EngineTest {
  protected:
    // The maximum is set between BeginBuild and EndBuild, so it is in place when the build ends
    // and health starts at it: a maximum of 250 gives 250 current. Listeners are added afterwards
    // and hear only what the test does.
    Health* MakeHealth(float max) {
        eng->Objects().BeginBuild();
        auto* health = eng->CreateObject("Enemy")->AddComponent<Health>();
        health->SetMaxHealth(max);
        eng->Objects().EndBuild();
        health->onDamage.Subscribe([this](float amount) { damages.push_back(amount); });
        health->onDeath.Subscribe([this] { ++deaths; });
        health->OnReceiveDamage.Add([this] { ++sceneDamages; });
        health->OnDead.Add([this] { ++sceneDeaths; });
        return health;
    }

    std::vector<float> damages;
    int deaths = 0;
    int sceneDamages = 0;
    int sceneDeaths = 0;
};

TEST_F(HealthTest, StartsWholeAtTheMaximumTheSceneGave) {
    Health* health = MakeHealth(250.f);
    EXPECT_EQ(health->maxHealth(), 250.f);
    EXPECT_EQ(health->currentHealth(), 250.f);
    EXPECT_FALSE(health->isDead());
}

TEST_F(HealthTest, DamageLowersHealthButNeverBelowZero) {
    // heard lists the amounts announced, which are the blows as dealt and not the health lost: a
    // blow of 250 on 100 health is heard as 250.
    struct Case {
        const char* name;
        std::vector<float> hits;
        float current;
        std::vector<float> heard;
        int deaths;
    };
    // In the row of hits on the dead, 100 takes health to 0, so the 10 and the 5 change nothing
    // and are not heard. The last row includes NaN, which must be ignored like zero.
    const std::vector<Case> cases = {
        {"one hit", {30.f}, 70.f, {30.f}, 0},
        {"hits add up", {30.f, 45.5f}, 24.5f, {30.f, 45.5f}, 0},
        {"exactly lethal", {60.f, 40.f}, 0.f, {60.f, 40.f}, 1},
        {"overkill stops at zero", {250.f}, 0.f, {250.f}, 1},
        {"hits on the dead are ignored", {100.f, 10.f, 5.f}, 0.f, {100.f}, 1},
        {"zero and negative are ignored", {0.f, -20.f, std::nanf("")}, 100.f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture outlives every row of the table, so its counts are cleared before a new
        // Enemy is made.
        damages.clear();
        deaths = sceneDamages = sceneDeaths = 0;
        Health* health = MakeHealth(100.f);
        for (float hit : c.hits) health->Damage(hit);
        EXPECT_EQ(health->currentHealth(), c.current);
        EXPECT_EQ(health->isDead(), c.deaths > 0);
        EXPECT_EQ(damages, c.heard);
        EXPECT_EQ(sceneDamages, static_cast<int>(c.heard.size()));
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(sceneDeaths, c.deaths);
    }
}

TEST_F(HealthTest, EachDeathIsAnnouncedOnceAndResetRevives) {
    Health* health = MakeHealth(100.f);
    health->Damage(120.f);
    // Neither setting zero again nor a further hit is a second death.
    health->SetHealth(0.f);
    health->Damage(5.f);
    EXPECT_EQ(deaths, 1);

    health->ResetHealth();
    EXPECT_FALSE(health->isDead());
    EXPECT_EQ(health->currentHealth(), 100.f);
    health->Damage(99.f);
    // 99 of damage left 1.
    health->SetHealth(-4.f);  // clamped to 0: a death by other means
    EXPECT_TRUE(health->isDead());
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(sceneDeaths, 2);

    // Limited to the maximum of 100. This also brings the character back, so the next lethal blow
    // counts as a third death.
    health->SetHealth(500.f);
    EXPECT_EQ(health->currentHealth(), 100.f);
    health->Damage(100.f);
    EXPECT_EQ(deaths, 3);
}

TEST_F(HealthTest, DeathAfterAListenerHealsIsNotAnnounced) {
    Health* health = MakeHealth(100.f);
    // The listener runs inside Damage, after health has fallen to 0 and before the death is sent.
    // Damage must therefore look at health again once its listeners are done.
    health->onDamage.Subscribe([health](float) { health->ResetHealth(); });
    health->Damage(150.f);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(health->currentHealth(), 100.f);
}

TEST_F(HealthTest, MaximumMustBePositiveAndLoweringItLowersHealth) {
    Health* health = MakeHealth(100.f);
    // A refused maximum leaves the old one in place and logs the value and the object's name.
    health->SetMaxHealth(0.f);
    health->SetMaxHealth(-10.f);
    EXPECT_EQ(health->maxHealth(), 100.f);
    EXPECT_TRUE(Logged("Health on 'Enemy' refused a maximum of 0"));
    EXPECT_TRUE(Logged("Health on 'Enemy' refused a maximum of -10"));

    health->SetMaxHealth(40.f);
    EXPECT_EQ(health->currentHealth(), 40.f);
    // Raising the maximum does not heal: current health stays at 40 until ResetHealth fills it to
    // 80.
    health->SetMaxHealth(80.f);
    EXPECT_EQ(health->currentHealth(), 40.f);
    health->ResetHealth();
    EXPECT_EQ(health->currentHealth(), 80.f);
}

}  // namespace

namespace {

class HealthEventsTest : public EngineTest {
  protected:
    packages::Health* Make() {
        auto* h = eng->CreateObject("Ped")->AddComponent<packages::Health>();
        h->onDeath.Subscribe([this] { events.push_back("death"); });
        h->onRevive.Subscribe([this] { events.push_back("revive"); });
        return h;
    }
    std::vector<std::string> events;
};

TEST_F(HealthEventsTest, ABlowIsTakenWithWhoDealtIt) {
    packages::Health* h = Make();
    engine::GameObject* car = eng->CreateObject("Car");
    packages::Damage blow;
    blow.damageValue = 260.f;
    blow.sender = car;
    h->TakeDamage(blow);
    EXPECT_TRUE(h->isDead());
    EXPECT_EQ(h->lastDamage().sender.get(), car);
    // The record keeps the full blow of 260, not the 100 that it could take away.
    EXPECT_EQ(h->lastDamage().damageValue, 260.f);
    EXPECT_EQ(events, (std::vector<std::string>{"death"}));
}

TEST_F(HealthEventsTest, ComingBackFromADeathIsARevival) {
    packages::Health* h = Make();
    h->ResetHealth();  // whole already: nothing to announce
    h->Damage(100.f);
    h->ResetHealth();
    h->SetHealth(0.f);
    // Any rise from zero is a revival; 40 is enough, and health need not be whole.
    h->SetHealth(40.f);
    EXPECT_EQ(events, (std::vector<std::string>{"death", "revive", "death", "revive"}));
}

TEST_F(HealthEventsTest, CheckingTheEventsAnnouncesOnlyWhatChanged) {
    packages::Health* h = Make();
    h->CheckHealthEvents();
    EXPECT_TRUE(events.empty());
    h->SetHealth(0.f);
    h->CheckHealthEvents();
    // The second check finds the same state as the first, so the one death stays the only entry.
    h->CheckHealthEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"death"}));
}

}  // namespace
