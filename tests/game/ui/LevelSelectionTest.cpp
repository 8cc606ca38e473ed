/*
 * Tests the level selection panel: which buttons the saved progress unlocks, the coin text, and
 * what choosing a level or going back does. AddPanel() builds a panel with as many buttons as
 * asked for, and because the panel reads GameData when it wakes, each test writes its saved values
 * first. Scene changes go through the Loading object made in the constructor, so tests that follow
 * one step time until the new scene is active.
 */
#include "game/ui/LevelSelection.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameData.h"
#include "game/Loading.h"
#include "platform/engine/Prefs.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

namespace {

class LevelSelectionTest : public EngineTest {
  protected:
    LevelSelectionTest() {
        for (const char* scene : {"GamePlay", "MainMenu"}) {
            // The scenes are registered with empty builders, since only the name of the active
            // scene is checked.
            eng->Scenes().RegisterScene(scene, [](engine::Engine&) {});
        }
        eng->CreateObject("LoadingScreen")->AddComponent<Loading>();
    }

    // The panel with `count` level buttons, built so that its fields are
    // wired before it wakes, as a scene does it.
    LevelSelection* AddPanel(int count) {
        eng->Objects().BeginBuild();
        engine::GameObject* root = eng->CreateObject("LevelSelection");
        source = root->AddComponent<media::AudioSource>();
        coins = eng->CreateObject("Coins", root)->AddComponent<ui::Text>();
        // Emptied so that a second panel in the same test does not leave the first one's buttons
        // in the list.
        buttons.clear();
        for (int i = 0; i < count; ++i) {
            buttons.push_back(
                eng->CreateObject("Level" + std::to_string(i), root)->AddComponent<ui::Button>());
        }
        LevelSelection* panel = root->AddComponent<LevelSelection>();
        panel->Source = source;
        panel->BtnSound = std::make_shared<media::AudioClip>("LevelClick", 0.2f);
        panel->CoinsText = coins;
        // The position in Levels is the level number, so the order of creation matters.
        for (ui::Button* b : buttons) panel->Levels.push_back(b);
        eng->Objects().EndBuild();
        return panel;
    }

    std::vector<bool> Pressable() const {
        std::vector<bool> out;
        for (ui::Button* b : buttons) out.push_back(b->interactable());
        return out;
    }

    media::AudioSource* source = nullptr;
    ui::Text* coins = nullptr;
    std::vector<ui::Button*> buttons;
};

// With saved false nothing is written and unlockedLevels is ignored, which tests the default
// instead of a stored zero.
struct UnlockCase {
    const char* what;
    bool saved;
    int unlockedLevels;
    std::vector<bool> pressable;
};

class LevelSelectionUnlockTest : public LevelSelectionTest,
                                 public ::testing::WithParamInterface<UnlockCase> {};

// Button i is pressable when i <= the saved level: 2 opens buttons 0, 1 and 2, and a value never
// written opens only button 0. With -1 none qualifies, and 40 opens the five there are without
// running past the end.
TEST_P(LevelSelectionUnlockTest, ButtonsUpToTheUnlockedLevelArePressable) {
    const UnlockCase& c = GetParam();
    if (c.saved) GameData::SetUnlockedLevels(c.unlockedLevels);
    AddPanel(5);
    EXPECT_EQ(Pressable(), c.pressable) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSelectionUnlockTest,
    ::testing::Values(
        UnlockCase{"never written", false, 0, {true, false, false, false, false}},
        UnlockCase{"level 2", true, 2, {true, true, true, false, false}},
        UnlockCase{"the last one", true, 4, {true, true, true, true, true}},
        UnlockCase{"beyond the last button", true, 40, {true, true, true, true, true}},
        UnlockCase{"a negative value", true, -1, {false, false, false, false, false}}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(LevelSelectionTest, ALockedButtonCannotBeTapped) {
    LevelSelection* panel = AddPanel(3);
    buttons[1]->onClick.Add([panel] { panel->SelectLevel(1); });
    // Click() reports the refusal, and the missing key shows that the handler did not run.
    EXPECT_FALSE(buttons[1]->Click());
    EXPECT_FALSE(engine::Prefs::HasKey("Activity"));
}

TEST_F(LevelSelectionTest, ShowsTheCoinBalance) {
    AddPanel(1);
    // The balance shown when no coins have been saved.
    EXPECT_EQ(coins->text(), "50");

    GameData::SetPlayerCoins(1234);
    // The balance is read on waking, so a new panel is built. The coins field now points to that
    // panel's text.
    AddPanel(1);
    EXPECT_EQ(coins->text(), "1234");
}

TEST_F(LevelSelectionTest, ChoosingALevelSavesItAndLoadsGamePlay) {
    GameData::SetUnlockedLevels(4);
    LevelSelection* panel = AddPanel(5);
    buttons[3]->onClick.Add([panel] { panel->SelectLevel(3); });
    StepFrames(1);

    ASSERT_TRUE(buttons[3]->Click());
    // The -1 default tells a missing key from a saved level.
    EXPECT_EQ(engine::Prefs::GetInt("Activity", -1), 3);
    ASSERT_EQ(source->history.size(), 1u);
    EXPECT_EQ(source->history[0].clip, "LevelClick");
    EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "GamePlay"; }, 10));
}

TEST_F(LevelSelectionTest, OnlyTheFirstChoiceCounts) {
    LevelSelection* panel = AddPanel(3);
    StepFrames(1);
    panel->SelectLevel(0);
    // Refused before anything is saved, so the current activity stays at the first choice, 0.
    panel->SelectLevel(2);
    EXPECT_EQ(GameData::CurrentActivity(), 0);
    EXPECT_TRUE(
        Logged("LevelSelection: a scene change is already under way; level 2 is not started"));
}

TEST_F(LevelSelectionTest, BackGoesToTheMainMenu) {
    LevelSelection* panel = AddPanel(1);
    StepFrames(1);
    panel->BackToMainMenu();
    EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 10));
}

TEST_F(LevelSelectionTest, TheClickIgnoresTheMusicManagersSwitch) {
    // Switches the music manager's sounds off. The panel plays through its own source, so the
    // click is still heard.
    engine::Prefs::SetInt("CanPlaySounds", 0);
    LevelSelection* panel = AddPanel(1);
    panel->BtnClickSound();
    ASSERT_EQ(source->history.size(), 1u);
    EXPECT_EQ(source->history[0].kind, media::AudioSource::Played::Kind::OneShot);
}

}  // namespace
