#include "platform/engine/TimeScaleHolds.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

class TimeScaleHoldsTest : public EngineTest {
  protected:
    TimeScaleHoldsTest() {
        eng->Objects().BeginBuild();
        pause = eng->CreateObject("Pause");
        phone = eng->CreateObject("Phone");
        offer = eng->CreateObject("Offer");
        eng->Objects().EndBuild();
        StepFrames(1);
    }
    engine::TimeScaleHolds& holds() { return eng->Service<engine::TimeScaleHolds>(); }

    engine::GameObject* pause = nullptr;
    engine::GameObject* phone = nullptr;
    engine::GameObject* offer = nullptr;
};

TEST_F(TimeScaleHoldsTest, ClosingAPanelGivesBackTheScaleOfTheOneStillOpenBeneathIt) {
    holds().Hold(pause, 1e-4f);
    holds().Hold(phone, 0.f);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    holds().Release(phone);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f);
    holds().Release(pause);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(TimeScaleHoldsTest, ClosingTheLowerPanelFirstKeepsTheUpperOnesScale) {
    holds().Hold(pause, 1e-4f);
    holds().Hold(phone, 0.f);
    holds().Release(pause);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    holds().Release(phone);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(TimeScaleHoldsTest, TheLastPanelClosedGivesBackTheScaleFoundBeforeTheFirstOpened) {
    eng->Time().SetTimeScale(0.4f);
    holds().Hold(offer, 1e-5f);
    // Asked again while open: the scale to go back to stays the one found.
    holds().Hold(offer, 1e-5f);
    holds().Release(offer);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.4f);
}

TEST_F(TimeScaleHoldsTest, APanelThatHeldNothingSetsFullSpeedWhenNothingElseHolds) {
    eng->Time().SetTimeScale(0.4f);
    holds().Release(phone);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(TimeScaleHoldsTest, PanelsHiddenOrDestroyedWithoutClosingHoldNoMore) {
    holds().Hold(pause, 1e-4f);
    holds().Hold(offer, 1e-5f);
    holds().Hold(phone, 0.f);
    offer->SetActive(false);
    eng->Objects().Destroy(pause);
    StepFrames(1);
    holds().Release(phone);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_TRUE(holds().holds().empty());
}

// The game's own slow motion goes beneath the panels: applied at once when
// none holds, kept for the moment the last one closes otherwise.
TEST_F(TimeScaleHoldsTest, TheGamesOwnSpeedGoesBeneathThePanels) {
    holds().SetBeneath(0.4f);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(holds().beneath(), 0.4f);

    holds().Hold(pause, 1e-4f);
    holds().SetBeneath(0.7f);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f) << "the game ran under the pause";
    EXPECT_FLOAT_EQ(holds().beneath(), 0.7f);
    holds().Release(pause);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.7f);

    // A panel hidden without closing no longer holds the game still.
    holds().Hold(offer, 1e-5f);
    offer->SetActive(false);
    holds().SetBeneath(1.f);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_TRUE(holds().holds().empty());
}

TEST_F(TimeScaleHoldsTest, LeavingASceneForgetsItsPanelsButNotTheOnesKeptAcrossLoads) {
    eng->Objects().BeginBuild();
    engine::GameObject* dialog = eng->CreateObject("Dialog");
    eng->Objects().EndBuild();
    eng->Objects().KeepAcrossLoads(dialog);
    StepFrames(1);
    holds().Hold(dialog, 0.1f);
    holds().Hold(pause, 1e-4f);
    holds().LeaveScene();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.1f);
    holds().Release(dialog);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);

    eng->Time().SetTimeScale(0.4f);
    holds().Hold(pause, 1e-4f);
    holds().LeaveScene();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_TRUE(holds().holds().empty());
}

TEST_F(TimeScaleHoldsTest, PruningAfterASceneChangeDropsThePanelsThatWentWithTheOldScene) {
    holds().LeaveScene();
    // A pickup offer of the old scene, opened while the loading screen was
    // up, then gone with its scene.
    holds().Hold(offer, 1e-5f);
    eng->Objects().Destroy(offer);
    StepFrames(1);
    holds().Prune();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);

    // With nothing dropped the scale is left as it is.
    eng->Time().SetTimeScale(0.4f);
    holds().Prune();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.4f);
    holds().Hold(phone, 0.f);
    holds().Prune();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
}

}  // namespace
