/*
 * Runs the game's registered scenes in an engine stepped by hand, and checks how they lead into
 * one another and what stands in each once it is running. The fixture registers the scenes on its
 * own engine; most tests then load one with LoadSceneNow, step a frame or two, tap buttons by name
 * and step on until a condition holds. Tests that need several clean starts build a new engine for
 * each pass of a loop instead. Preferences and remote values are read as a scene comes up, so a
 * test that depends on one sets it before the load.
 */
#include "content/Scenes.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/Assets.h"
#include "game/BGMusicManager.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PoolManager.h"
#include "game/RemoteValues.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/Health.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/config/TextResources.h"
#include "support/EngineTest.h"

namespace {

class ScenesTest : public EngineTest {
  protected:
    ScenesTest() {
        eng->Service<TextResources>().SetDirectory(content::AssetsDir());
        content::RegisterScenes(*eng);
    }

    // Clicks the first button whose game object bears the name and hands on what Click() returns.
    // A name that is not found gives false as well, so callers assert on true wherever the tap has
    // to happen.
    bool Tap(const std::string& name) {
        for (ui::Button* b : eng->Objects().FindAll<ui::Button>()) {
            if (b->gameObject().name() == name) return b->Click();
        }
        return false;
    }
};

// Only registration is checked for the list: HasScene is asked and no scene is loaded, so a
// failure here points at RegisterScenes and not at what a scene holds.
TEST_F(ScenesTest, ARunStartsOnTheSdkSplashAndEveryListedSceneIsThere) {
    std::string start = content::DefaultStartScene();
    EXPECT_EQ(start, "TallyraSplash");
    for (const char* scene :
         {"GameSplash", "MainMenu", "GamePlay", "Controller", "CharacterSelection", "QV_MainMenu",
          "SampleSceneForAds", "TallyraSplash"}) {
        EXPECT_TRUE(eng->Scenes().HasScene(scene)) << scene;
    }
}

TEST_F(ScenesTest, TheSplashOpensTheMenuThroughTheLoadingScreen) {
    eng->Scenes().LoadSceneNow("GameSplash");
    // Read before any frame has run. The value is still 30 here and -1 one frame later, so it is
    // the splash's first frame that changes it, not the load.
    EXPECT_EQ(eng->device().sleepTimeout, 30);
    StepFrames(1);
    EXPECT_EQ(eng->device().sleepTimeout, -1);  // never sleeps on the splash
    ASSERT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 10));
    // Splash time, then 1 + 0.5 s of the sequence and the load itself.
    EXPECT_NEAR(eng->Time().realTime(), 3.0 + 1.5 + 0.5, 0.1);
}

// Splash, menu and city each bring a loading screen when a run starts in them, as the next test
// shows. A run through all of them must still end with exactly one, and it has to be the one
// Instance() hands out.
TEST_F(ScenesTest, OneLoadingScreenServesTheWholeRun) {
    eng->Scenes().LoadSceneNow("GameSplash");
    ASSERT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 10));
    StepSeconds(5);
    ASSERT_TRUE(Tap("PlayButton"));
    // Waits on the loaded scenes rather than the active name, because GamePlay is the active scene
    // while Controller is loaded beside it.
    ASSERT_TRUE(StepUntil([&] { return eng->Scenes().IsSceneLoaded("Controller"); }, 10));
    StepSeconds(5);
    EXPECT_EQ(eng->Objects().FindAll<Loading>().size(), 1u);
    EXPECT_EQ(Loading::Instance(), eng->Objects().FindAll<Loading>()[0]);
}

TEST_F(ScenesTest, EveryPlaceTheGameCanStartInHasALoadingScreen) {
    for (const char* scene : {"GameSplash", "MainMenu", "GamePlay"}) {
        SCOPED_TRACE(scene);
        // A new engine for each scene, so that the loading screen comes from the scene under test
        // and is not carried over from the pass before.
        engine::Engine fresh(engine::Engine::Options{1.0 / 60.0, 1, 0.5});
        content::RegisterScenes(fresh);
        fresh.Scenes().LoadSceneNow(scene);
        fresh.StepFrames(1);
        ASSERT_NE(Loading::Instance(), nullptr);
        Loading* loading = Loading::Instance();
        EXPECT_TRUE(loading->FadeImage && loading->ProgressText && loading->ProgressSlider &&
                    loading->LoadingPanel);
        EXPECT_EQ(loading->ItemsToOff.size(), 2u);
        // Progress x 10 must fit the bar.
        EXPECT_EQ(loading->ProgressSlider->maxValue(), 10.f);
    }
}

TEST_F(ScenesTest, ThePlayButtonLeadsIntoTheCityWithItsControllerScene) {
    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    ASSERT_TRUE(Tap("PlayButton"));
    // GameManager comes with the Controller scene, so waiting for it proves that scene arrived,
    // and not merely that GamePlay became active.
    ASSERT_TRUE(StepUntil([&] { return GameManager::Instance() != nullptr; }, 10));
    EXPECT_EQ(eng->Scenes().activeSceneName(), "GamePlay");
    StepFrames(2);
    // The lookup is by exact name, so this spelling has to match the one the scene gives its root
    // object.
    EXPECT_NE(eng->Objects().Find("Enviorment"), nullptr);
}

TEST_F(ScenesTest, TheMenuButtonsReachTheMenu) {
    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    ASSERT_TRUE(Tap("RateUsButton"));
    ASSERT_TRUE(Tap("PrivacyPolicyButton"));
    ASSERT_TRUE(Tap("MoreGamesButton"));
    const auto& urls = eng->app().openedUrls();
    ASSERT_EQ(urls.size(), 3u);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the address begins with the scheme.
    for (const auto& url : urls) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;

    // Sound on at first: only the button that turns it off shows.
    EXPECT_EQ(eng->Objects().Find("SoundOnBtn"), nullptr);
    // Null stands for a button that is not showing. Each tap must take away the button tapped and
    // bring out its opposite, so the pair never shows together.
    ASSERT_TRUE(Tap("SoundOffBtn"));
    EXPECT_NE(eng->Objects().Find("SoundOnBtn"), nullptr);
    EXPECT_EQ(eng->Objects().Find("SoundOffBtn"), nullptr);
    ASSERT_TRUE(Tap("SoundOnBtn"));
    EXPECT_NE(eng->Objects().Find("SoundOffBtn"), nullptr);
}

TEST_F(ScenesTest, TheMenuOpensTheLevelPickerAndTheChosenLevelIsPlayed) {
    // The saved numbers count from 0 and the buttons from 1. With 2 saved, Level3Button (index 2)
    // can still be chosen, while Level4Button (index 3) is locked.
    engine::Prefs::SetInt("UnlockedLevels", 2);
    engine::Prefs::SetInt("Coins", 300);
    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    EXPECT_EQ(eng->Objects().Find("LevelSelectionPanel"), nullptr);
    ASSERT_TRUE(Tap("LevelsButton"));
    ASSERT_NE(eng->Objects().Find("LevelSelectionPanel"), nullptr);
    auto* coins = eng->Objects().Find("LevelCoinsText")->GetComponent<ui::Text>();
    EXPECT_EQ(coins->text(), "300");
    EXPECT_FALSE(Tap("Level4Button"));  // locked
    ASSERT_TRUE(Tap("Level3Button"));
    // The default of -1 is no level's index, so a key that was never written fails here.
    EXPECT_EQ(engine::Prefs::GetInt("Activity", -1), 2);
    ASSERT_TRUE(StepUntil([&] { return GameManager::Instance() != nullptr; }, 10));
    EXPECT_EQ(eng->Scenes().activeSceneName(), "GamePlay");
}

TEST_F(ScenesTest, TheMenuOpensTheCharacterSelectionScene) {
    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    ASSERT_TRUE(Tap("CharacterSelectionButton"));
    EXPECT_TRUE(
        StepUntil([&] { return eng->Scenes().activeSceneName() == "CharacterSelection"; }, 10));
    EXPECT_FALSE(log.ContainsSubstring("MainMenu: there is no scene"));
}

// The tutorial opens as the city opens on a player's first visit, and stops
// the game until it is closed; any saved "TutorialShown" means a visit was
// made before.
TEST_F(ScenesTest, TheFirstVisitOfTheCityOpensTheTutorialOnce) {
    // Find may return null, so that is tested first. activeInHierarchy also takes in the parents:
    // a screen under a switched-off parent counts as not shown.
    auto tutorialShown = [&] {
        engine::GameObject* screen = eng->Objects().Find("TutorialScreen");
        return screen && screen->activeInHierarchy();
    };
    auto cityOpen = [&] {
        engine::GameObject* city = eng->Objects().Find("Enviorment");
        return city && city->activeInHierarchy();
    };
    // A saved 0 is the telling case: a test of the value would take it for "not shown yet", while
    // a test for the key does not. Deleting the key further down is what makes a first visit.
    engine::Prefs::SetInt("TutorialShown", 0);
    eng->Scenes().LoadSceneNow("GamePlay");
    ASSERT_TRUE(StepUntil(cityOpen, 10));
    StepFrames(2);
    EXPECT_FALSE(tutorialShown());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);

    engine::Prefs::DeleteKey("TutorialShown");
    eng->Scenes().LoadSceneNow("GamePlay");
    ASSERT_TRUE(StepUntil(cityOpen, 10));
    StepFrames(1);
    EXPECT_TRUE(tutorialShown());
    // The mark is already saved while the screen is still open, so leaving the game without
    // closing the tutorial does not bring it back.
    EXPECT_EQ(engine::Prefs::GetInt("TutorialShown", -1), 1);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    // The click has to work while the time scale is 0, or nothing could start the game again.
    ASSERT_TRUE(Tap("CloseTutorialButton"));
    EXPECT_FALSE(tutorialShown());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(ScenesTest, TheControllerSceneHasAPoolForEveryKey) {
    eng->Scenes().LoadSceneNow("Controller");
    ASSERT_TRUE(PoolManager::Instance);
    PoolManager& pools = *PoolManager::Instance;
    ASSERT_EQ(pools.poolEntries.size(), 10u);
    // Entries must stand in the order of the enum, one for each key: entry 3 has to hold the key
    // whose value is 3. A key added to PoolKey needs its entry at the same place.
    for (int k = 0; k < 10; ++k) {
        auto key = static_cast<PoolManager::PoolKey>(k);
        SCOPED_TRACE(ToString(key));
        EXPECT_EQ(pools.poolEntries[static_cast<std::size_t>(k)].poolKey, key);
        EXPECT_GT(pools.poolEntries[static_cast<std::size_t>(k)].initialPoolSize, 0);
        engine::GameObject* made = pools.GetObjectFromPool(key);
        ASSERT_NE(made, nullptr);
        // The enum's order carries meaning here: keys up to and including RifleUnit are characters
        // and must have Health, and the keys after it must not.
        bool character = key <= PoolManager::PoolKey::RifleUnit;
        EXPECT_EQ(made->GetComponent<packages::Health>() != nullptr, character);
    }
    EXPECT_FALSE(log.ContainsSubstring("PoolManager: no pool entry"));
}

TEST_F(ScenesTest, CamerasDrawAsFarAsTheSavedTierAllows) {
    for (int tier : {0, 1, 2}) {
        SCOPED_TRACE(tier);
        engine::Engine fresh(engine::Engine::Options{1.0 / 60.0, 1, 0.5});
        content::RegisterScenes(fresh);
        // Saved before the load, because the scene takes the tier from the preferences as it
        // starts.
        engine::Prefs::SetInt("QualitySetting", tier);
        fresh.Scenes().LoadSceneNow("Controller");
        // Read before the quality manager of the same scene rewrites the tier.
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->CameraFarAccordingTosettings.size(), 5u);
        // With no cameras the loop below would check nothing and pass.
        ASSERT_FALSE(manager->VirtualCameras.empty());
        fresh.StepFrames(1);
        for (auto& camera : manager->VirtualCameras) {
            ASSERT_TRUE(camera);
            // The tier is the index into the table: tier 1 must give every camera the second of
            // the five distances.
            EXPECT_EQ(camera->farClipPlane,
                      manager->CameraFarAccordingTosettings[static_cast<std::size_t>(tier)]);
        }
    }
}

TEST_F(ScenesTest, ThePlayerEntersTheCityWithFullHealthAtTheEasyModeMaximum) {
    for (auto [easy, expected] : {std::pair{true, 1000.f}, std::pair{false, 250.f}}) {
        SCOPED_TRACE(easy);
        // A static value, which outlives the engines built here, so each pass sets its own before
        // the scene is loaded.
        RemoteValues::EasyMode = easy;
        engine::Engine fresh(engine::Engine::Options{1.0 / 60.0, 1, 0.5});
        content::RegisterScenes(fresh);
        fresh.Scenes().LoadSceneNow("Controller");
        fresh.StepFrames(1);
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->Player);
        auto* health = manager->Player->GetComponent<packages::Health>();
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->maxHealth(), expected);
        // Current health is checked beside the maximum, since raising the maximum alone would let
        // the player enter already hurt.
        EXPECT_FLOAT_EQ(health->currentHealth(), expected);
    }
}

TEST_F(ScenesTest, ThePlayersHurtAndDeathAreHeardThroughTheMusicManager) {
    eng->Scenes().LoadSceneNow("Controller");
    StepFrames(1);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    auto* health = manager->Player->GetComponent<packages::Health>();
    BGMusicManager* music = BGMusicManager::Instance.get();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->DamageAudioSource && music->SfxAudioSourceLoud && music->BgAudioSource &&
                music->SfxAudioSource && music->SfxTimerSource);

    // 10 is far below either maximum, 250 or 1000, so this hit hurts without killing. The 5000
    // further down is above both, so it kills whichever mode is set.
    health->Damage(10.f);
    ASSERT_EQ(music->DamageAudioSource->history.size(), 1u);
    EXPECT_EQ(music->DamageAudioSource->history[0].clip.rfind("hurt_male_", 0), 0u);

    health->Damage(5000.f);
    ASSERT_FALSE(music->SfxAudioSourceLoud->history.empty());
    EXPECT_EQ(music->SfxAudioSourceLoud->history.back().clip, "player_death");

    // The radio steps through every station and then goes quiet.
    for (std::size_t i = 0; i < music->CarBGClip.size(); ++i) {
        // The first call must start station 0, so after call i + 1 the clip is CarBGClip[i]. One
        // call more than there are stations turns the radio off.
        manager->ChangeCarBG();
        ASSERT_TRUE(music->BgAudioSource->clip());
        EXPECT_EQ(music->BgAudioSource->clip(), music->CarBGClip[i]);
    }
    manager->ChangeCarBG();
    EXPECT_FALSE(music->BgAudioSource->isPlaying());
    EXPECT_FALSE(log.ContainsSubstring("content: no audio clip"));
}

}  // namespace
