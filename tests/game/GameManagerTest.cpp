/*
 * Builds a small controller scene in code and checks how GameManager sets the player's health,
 * registers itself, chooses the cameras' far clip distance and passes sounds on. MakeManager wires
 * the scene and returns the manager; the tests then step frames, because the saved tier is applied
 * at start and destroyed objects are gone after a step. The saved tier and easy mode are static
 * settings, to be set before MakeManager is called. The camera list is shared by the builds of one
 * test, so loops that compare distances empty it between passes.
 */
#include "game/GameManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "platform/packages/Health.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Level = QualityAdjuster::DeviceQualityLevel;

class GameManagerTest : public EngineTest {
  protected:
    // A controller scene in miniature: a player with health, two virtual
    // cameras and the manager, wired before any of them wakes.
    GameManager* MakeManager(std::vector<int> far = {100, 200, 300, 400, 500}) {
        eng->Objects().BeginBuild();
        GameObject* player = eng->CreateObject("Player");
        health = player->AddComponent<packages::Health>();
        for (int i = 0; i < 2; ++i) {
            cameras.emplace_back(eng->CreateObject("VCam" + std::to_string(i))
                                     ->AddComponent<media::VirtualCamera>());
        }
        auto* manager = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        manager->CameraFarAccordingTosettings = std::move(far);
        for (auto& c : cameras) manager->VirtualCameras.push_back(c);
        manager->Player = player;
        // The components wake here, so health is already set when this returns, while the far clip
        // distance still waits for the first stepped frame.
        eng->Objects().EndBuild();
        return manager;
    }

    void ExpectFar(float value) {
        for (auto& c : cameras) EXPECT_FLOAT_EQ(c->farClipPlane, value);
    }

    engine::Ref<packages::Health> health;
    std::vector<engine::Ref<media::VirtualCamera>> cameras;
};

TEST_F(GameManagerTest, EasyModeSetsTheMaximumHealth) {
    for (auto [easy, expected] : {std::pair{true, 1000.f}, std::pair{false, 250.f}}) {
        RemoteValues::EasyMode = easy;
        GameManager* manager = MakeManager();
        EXPECT_FLOAT_EQ(health->maxHealth(), expected) << easy;
        eng->Objects().Destroy(&manager->gameObject());
        StepFrames(1);
    }
}

TEST_F(GameManagerTest, WithoutAPlayerHealthIsLoggedAndSkipped) {
    eng->Objects().BeginBuild();
    eng->CreateObject("GameManager")->AddComponent<GameManager>();
    eng->Objects().EndBuild();
    EXPECT_TRUE(Logged("GameManager: no player health to set"));
}

TEST_F(GameManagerTest, RegistersOnCreationAndIsFoundAgainAfterItsSceneGoes) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager* first = MakeManager();
    EXPECT_EQ(GameManager::Instance(), first);
    GameManager* second = MakeManager();
    EXPECT_EQ(GameManager::Instance(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_EQ(GameManager::Instance(), second);
}

TEST_F(GameManagerTest, TheSavedTierPicksTheFarClipAtStart) {
    for (int tier : {0, 1, 2}) {
        GameData::SetQualitySettings(tier);
        GameManager* manager = MakeManager();
        ExpectFar(1000.f);  // not before start
        StepFrames(1);
        // Tier 0 gives 100, tier 1 gives 200 and tier 2 gives 300.
        ExpectFar(static_cast<float>(100 * (tier + 1)));
        eng->Objects().Destroy(&manager->gameObject());
        StepFrames(1);
        // The cameras of this pass stay in the scene at their new distance, 100 after tier 0, and
        // would fail the next pass's check for 1000.
        cameras.clear();
    }
}

TEST_F(GameManagerTest, ASavedTierOutsideTheListIsLoggedAndChangesNothing) {
    // 5 is one past the last index of the five-entry list and -1 lies before its first.
    for (int tier : {5, -1}) {
        GameData::SetQualitySettings(tier);
        MakeManager();
        StepFrames(1);
        ExpectFar(1000.f);
        EXPECT_TRUE(Logged("GameManager: no camera far entry " + std::to_string(tier) +
                           " for saved quality tier (list has 5); cameras unchanged"));
        cameras.clear();
    }
}

TEST_F(GameManagerTest, EachQualityLevelPicksItsEntryAndLogsTheMarker) {
    GameManager* manager = MakeManager();
    StepFrames(1);
    struct Case {
        Level level;
        float far;
    };
    int calls = 0;
    for (Case c : {Case{Level::Poor, 100}, Case{Level::Low, 200}, Case{Level::Medium, 300},
                   Case{Level::High, 400}, Case{Level::UltraHigh, 500}}) {
        manager->AdjustcameraFar(c.level);
        ExpectFar(c.far);
        // The count is 1 after the first call and rises by one per call, so the start in
        // StepFrames logs no marker.
        EXPECT_EQ(LoggedCount("111111111"), ++calls);
    }
    // UnDefined selects no entry: the marker is still logged, but the cameras keep the 500 of the
    // last pass.
    manager->AdjustcameraFar(Level::UnDefined);
    EXPECT_EQ(LoggedCount("111111111"), ++calls);
    ExpectFar(500.f);
}

TEST_F(GameManagerTest, SavedTierTwoAndLevelMediumSelectTheSameEntry) {
    GameData::SetQualitySettings(2);
    GameManager* manager = MakeManager();
    StepFrames(1);
    ExpectFar(300.f);
    // Moves the cameras off 300, so that the last check can only pass if AdjustcameraFar sets it
    // again.
    manager->setFar(1);
    manager->AdjustcameraFar(Level::Medium);
    ExpectFar(300.f);
}

TEST_F(GameManagerTest, AShortListIsLoggedForTheLevelsItLacks) {
    GameManager* manager = MakeManager({100, 200, 300});
    StepFrames(1);
    manager->AdjustcameraFar(Level::UltraHigh);
    // Start applied entry 0, so 100 shows that the refused call moved nothing.
    ExpectFar(100.f);
    EXPECT_TRUE(Logged(
        "GameManager: no camera far entry 4 for quality level (list has 3); cameras unchanged"));
    manager->AdjustcameraFar(static_cast<Level>(0));
    // Both calls log the marker although neither moves a camera.
    EXPECT_EQ(LoggedCount("111111111"), 2);
    ExpectFar(100.f);
}

TEST_F(GameManagerTest, SetFarSkipsCamerasThatAreGone) {
    GameManager* manager = MakeManager();
    // The manager still lists both cameras, the first of them gone once the frame has run.
    eng->Objects().Destroy(&cameras[0]->gameObject());
    StepFrames(1);
    manager->setFar(42);
    EXPECT_FLOAT_EQ(cameras[1]->farClipPlane, 42.f);
}

TEST_F(GameManagerTest, SoundsGoToTheMusicManagerWhenThereIsOne) {
    GameManager* manager = MakeManager();
    auto clip = std::make_shared<media::AudioClip>("Death", 2.f);
    // No music manager: nothing happens and nothing breaks.
    manager->OnPlayerReceiveDamage();
    manager->OnPlayerDead(clip);
    manager->ChangeCarBG();

    eng->Objects().BeginBuild();
    GameObject* audio = eng->CreateObject("Audio");
    auto* music = audio->AddComponent<BGMusicManager>();
    auto* loud = eng->CreateObject("Loud", audio)->AddComponent<media::AudioSource>();
    auto* damage = eng->CreateObject("Damage", audio)->AddComponent<media::AudioSource>();
    auto* bg = eng->CreateObject("Bg", audio)->AddComponent<media::AudioSource>();
    music->SfxAudioSourceLoud = loud;
    music->DamageAudioSource = damage;
    music->BgAudioSource = bg;
    // With one entry in each list, the expected clip does not depend on how an index is picked.
    music->MaleHurtClip = {std::make_shared<media::AudioClip>("Ouch", 0.5f)};
    music->CarBGClip = {std::make_shared<media::AudioClip>("Station1", 60.f)};
    eng->Objects().EndBuild();

    manager->OnPlayerReceiveDamage();
    ASSERT_EQ(damage->history.size(), 1u);
    EXPECT_EQ(damage->history[0].clip, "Ouch");
    manager->OnPlayerDead(clip);
    ASSERT_EQ(loud->history.size(), 1u);
    EXPECT_EQ(loud->history[0].clip, "Death");
    EXPECT_FLOAT_EQ(loud->history[0].volumeScale, 1.f);
    manager->ChangeCarBG();
    ASSERT_TRUE(bg->clip());
    EXPECT_EQ(bg->clip()->name(), "Station1");
    // The index stands at 1 while entry 0 plays, so even in a one-entry list it is not wrapped
    // back within the call.
    EXPECT_EQ(music->currentCarClipIndex, 1);
}
