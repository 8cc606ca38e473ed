/*
 * Checks how alert points turn into wanted levels, how levels decay with time, and how police
 * units and HUD stars follow. Tests add points through AddToAlert or set a level outright through
 * IncreaseAlert, then step simulated time, because units arrive one after another and decay runs
 * on a timer. The threshold compared is the entry at the index of the current level, and a raise
 * clears the points.
 */
#include "game/world/PoliceManager.h"

#include <string>

#include <gtest/gtest.h>

#include "content/CityHud.h"
#include "game/ui/UiManager.h"
#include "game/world/DestroyGameObject.h"
#include "support/EngineTest.h"

using Key = PoolManager::PoolKey;

// The wanted level with the gameplay HUD's stars and the police pools.
class PoliceManagerTest : public EngineTest {
  protected:
    PoliceManagerTest() {
        eng->Objects().BeginBuild();
        hud = content::BuildHud(*eng);
        auto* pools = eng->CreateObject("Pools")->AddComponent<PoolManager>();
        for (int k = 0; k < 10; ++k) {
            auto key = static_cast<Key>(k);
            pools->poolEntries.push_back(PoolEntry{
                key,
                {engine::Template(ToString(key),
                                  [key](engine::GameObject& root) {
                                      root.AddComponent<packages::Health>();
                                      root.AddComponent<DestroyGameObject>()->m_PoolKey = key;
                                  })},
                2});
        }
        police = eng->CreateObject("PoliceManager")->AddComponent<PoliceManager>();
        police->alertThreshold = {10.f, 20.f, 30.f, 40.f, 50.f};
        eng->Objects().EndBuild();
        // Runs one frame so the managers have started before a test calls into them.
        StepFrames(1);
    }

    // Counts the star objects that are switched on, so it reads what the HUD shows and not the
    // level stored in the manager.
    int Stars() const {
        int n = 0;
        for (auto& s : hud->screen.PoliceStars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
    int Counts(const PoliceManager::UnitList& list) const { return static_cast<int>(list.size()); }

    UiManager* hud = nullptr;
    PoliceManager* police = nullptr;
};

TEST_F(PoliceManagerTest, PointsBelowTheThresholdKeepTheLevelAndTheFourthCallRaisesIt) {
    // Three calls give 9, below entry 0 of the thresholds, which is 10. The fourth gives 12 and
    // raises the level, and the surplus 2 is dropped, not carried over.
    for (int i = 0; i < 3; ++i) police->AddToAlert(3);
    EXPECT_EQ(police->currentAlertLevel, 0);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 9.f);
    police->AddToAlert(3);
    EXPECT_EQ(police->currentAlertLevel, 1);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 0.f);
    EXPECT_EQ(Stars(), 1);
    // Two melee units and one pistol unit, 0.1 s apart.
    StepFrames(1);
    EXPECT_EQ(police->UnitCount(), 1);
    StepSeconds(0.1);
    EXPECT_EQ(police->UnitCount(), 2);
    StepSeconds(0.1);
    EXPECT_EQ(Counts(police->meleeUnits), 2);
    EXPECT_EQ(Counts(police->pistolUnits), 1);
    // Ten more spawn intervals pass without another unit, so three is the full strength of level
    // 1.
    StepSeconds(1.0);
    EXPECT_EQ(police->UnitCount(), 3);
}

TEST_F(PoliceManagerTest, OneCallRaisesOneLevelAtMostAndLevelFiveKeepsCounting) {
    // 1000 points exceed all five thresholds together, yet one call moves one level.
    police->AddToAlert(1000);
    EXPECT_EQ(police->currentAlertLevel, 1);
    // Sets the level rather than adding to it: from 1 this goes to 5, not 6.
    police->IncreaseAlert(5);
    EXPECT_EQ(Stars(), 5);
    police->alertAccumulated = 0;
    police->AddToAlert(30);
    police->AddToAlert(30);
    EXPECT_EQ(police->currentAlertLevel, 5);
    EXPECT_FLOAT_EQ(police->alertAccumulated, 60.f);
    // Just past one 80 s decay period. The 60 points survive the drop, but they raise the level
    // again only when the next AddToAlert compares them.
    StepSeconds(81);
    EXPECT_EQ(police->currentAlertLevel, 4);
    police->AddToAlert(1);  // 61 >= threshold of level 4 (50)
    EXPECT_EQ(police->currentAlertLevel, 5);
}

TEST_F(PoliceManagerTest, LevelsDecayEveryEightySecondsDownToOne) {
    police->IncreaseAlert(3);
    StepSeconds(1.0);
    // One summand per unit type. Level 1 has 2 + 1, level 2 has 3 + 2 + 1 and level 3 has 4 + 3 +
    // 2 + 1.
    EXPECT_EQ(police->UnitCount(), 4 + 3 + 2 + 1);
    // With the second above this makes 79.95 s, just short of the decay. The 0.1 s step below
    // crosses the 80 s mark.
    StepSeconds(79.0 - 0.05);
    EXPECT_EQ(police->currentAlertLevel, 3);
    StepSeconds(0.1);
    EXPECT_EQ(police->currentAlertLevel, 2);
    EXPECT_EQ(Stars(), 2);
    StepSeconds(2.0);
    // A falling level also withdraws units, from ten to six here, and the two seconds give that
    // time to finish.
    EXPECT_EQ(police->UnitCount(), 3 + 2 + 1);
    StepSeconds(80.0);
    EXPECT_EQ(police->currentAlertLevel, 1);
    // Five more decay periods change nothing, so decay by time stops at level 1 and does not reach
    // 0.
    StepSeconds(400.0);
    EXPECT_EQ(police->currentAlertLevel, 1);
    EXPECT_EQ(Stars(), 1);
    EXPECT_EQ(police->UnitCount(), 3);
}

TEST_F(PoliceManagerTest, CheatDropsTwoLevelsFlooredAtZeroAndRemovesEveryUnit) {
    police->IncreaseAlert(1);
    StepSeconds(1.0);
    ASSERT_EQ(police->UnitCount(), 3);
    // One minus two would be -1, so this start also exercises the floor at zero.
    police->DecreaseAlertWithCheatCode();
    EXPECT_EQ(police->currentAlertLevel, 0);
    EXPECT_EQ(Stars(), 0);
    StepSeconds(1.0);
    EXPECT_EQ(police->UnitCount(), 0);
}

TEST_F(PoliceManagerTest, AUnitHandedBackIsReplacedAboveLevelZeroOnly) {
    police->IncreaseAlert(2);
    StepSeconds(1.0);
    ASSERT_EQ(police->UnitCount(), 6);
    engine::GameObject* handedBack = police->meleeUnits.front().get();
    // Leaves 40 of 100 health, so the full value checked below can only come from a reset.
    handedBack->GetComponent<packages::Health>()->Damage(60.f);
    // No frame is stepped between this call and the checks, so return and replacement both happen
    // inside it. The unit leaves the front of the list and reappears at its back.
    police->RemoveUnitFromList(handedBack->GetComponent<DestroyGameObject>());
    // Back in its pool with full health, and straight out again as the
    // replacement (the oldest in the queue).
    EXPECT_EQ(police->UnitCount(), 6);
    EXPECT_EQ(police->meleeUnits.back().get(), handedBack);
    EXPECT_FLOAT_EQ(handedBack->GetComponent<packages::Health>()->currentHealth(), 100.f);
    StepSeconds(1.0);
    EXPECT_EQ(police->UnitCount(), 6);

    // Level 0 asks for no units, so all six are withdrawn and none is replaced.
    police->IncreaseAlert(0);
    StepSeconds(2.0);
    ASSERT_EQ(police->UnitCount(), 0);
}

TEST_F(PoliceManagerTest, SceneFaultsAreLoggedAndSkipped) {
    // Two entries cover levels 0 and 1. At level 2 there is nothing to compare with, so even 500
    // points leave the level alone.
    police->alertThreshold = {10.f, 20.f};  // shorter than the levels
    police->IncreaseAlert(2);
    police->AddToAlert(500);
    EXPECT_EQ(police->currentAlertLevel, 2);
    EXPECT_TRUE(Logged("PoliceManager: no alert threshold for level 2; the level stays"));
    EXPECT_TRUE(Logged("PoliceManager: no police sounds to play"));
    // Values on both sides of the range 0 to 5 are refused, and the level stays at 2.
    police->IncreaseAlert(6);
    police->IncreaseAlert(-1);
    EXPECT_EQ(police->currentAlertLevel, 2);
    EXPECT_TRUE(Logged("PoliceManager: alert level 6 is outside 0 to 5; ignored"));
}
