/*
 * Tests the main menu: the quality tier it saves from the device grade, its start of the SDK and
 * banner request, scene changes through the loading screen, outside links and the sound switch.
 * MenuFixture offers helpers that add one collaborator each, so a test can leave out the loading
 * screen, the music manager, the SDK or the device grade and see the menu cope without it.
 * Collaborators are added first, then the menu, and the first stepped frame lets the menu start.
 * Results are read from the preferences, the log, the opened addresses and the sound history.
 */
#include "game/ui/MainMenu.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/Loading.h"
#include "platform/engine/Prefs.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "sdk/Tallyra.h"
#include "sdk/device/QualityAdjuster.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

namespace {

// A menu scene with whatever else a test puts beside it.
class MenuFixture : public EngineTest {
  protected:
    // The builder of each scene creates one named root object. The scene name is captured by
    // value, because the builder runs long after this loop has ended.
    explicit MenuFixture(std::vector<const char*> scenes = {"GamePlay", "CharacterSelection"}) {
        for (const char* scene : scenes) {
            eng->Scenes().RegisterScene(
                scene, [scene](engine::Engine& e) { e.CreateObject(std::string(scene) + "Root"); });
        }
    }

    void AddLoadingScreen() { eng->CreateObject("LoadingScreen")->AddComponent<Loading>(); }
    // The manager plays button clicks through the sfx source, whose history ButtonSounds() counts.
    void AddMusic() {
        engine::GameObject* musicObject = eng->CreateObject("Music");
        sfx = musicObject->AddComponent<media::AudioSource>();
        music = musicObject->AddComponent<BGMusicManager>();
        music->SfxAudioSource = sfx;
        music->ButtonClip = std::make_shared<media::AudioClip>("Click", 0.2f);
    }

    // A device whose free memory grades it; none at all leaves it ungraded.
    void GradeDevice(int availableMB) {
        // Set before the component is added, since the grade comes from this figure.
        eng->device().availableMemoryMB = availableMB;
        eng->CreateObject("QualityAdjuster")->AddComponent<QualityAdjuster>();
    }

    // The SDK object as the splash leaves it; never enabled here, so its own
    // start-up does not run in these tests.
    Tallyra* AddSdk() {
        engine::GameObject* o = eng->CreateObject("Tallyra");
        Tallyra* sdk = o->AddComponent<Tallyra>();
        sdk->SetEnabled(false);
        // Lets the SDK outlive scene loads, so a menu in a newly loaded scene meets the same,
        // already initialised object.
        eng->Objects().KeepAcrossLoads(o);
        return sdk;
    }

    // Steps no frame itself, so a test can still change fields before the menu starts. The sound
    // button pointers follow the newest menu when a test adds a second one.
    MainMenu* AddMenu() {
        engine::GameObject* root = eng->CreateObject("MainMenu");
        soundOn = eng->CreateObject("SoundOnBtn", root);
        soundOff = eng->CreateObject("SoundOffBtn", root);
        MainMenu* menu = root->AddComponent<MainMenu>();
        menu->SoundOnBtn = soundOn;
        menu->SoundOffBtn = soundOff;
        menu->RateUsURL = "https://store.example/app";
        menu->PrivacyPolicyURL = "https://makers.example/privacy";
        menu->MoreGamesURL = "https://store.example/dev";
        return menu;
    }

    // Counts the plays of the "Click" clip only, and gives 0 when no music manager was added.
    int ButtonSounds() const {
        if (!sfx) return 0;
        int n = 0;
        for (const auto& p : sfx->history) n += p.clip == "Click";
        return n;
    }

    media::AudioSource* sfx = nullptr;
    BGMusicManager* music = nullptr;
    engine::GameObject* soundOn = nullptr;
    engine::GameObject* soundOff = nullptr;
};

// The menu as the game has it: a loading screen and a music manager beside it.
class MainMenuTest : public MenuFixture {
  protected:
    MainMenuTest() {
        AddLoadingScreen();
        AddMusic();
    }
};

using MainMenuAloneTest = MenuFixture;

// Five grades fold into three tiers: Poor and Low give 0, Medium gives 1, High and UltraHigh give
// 2.
struct TierCase {
    int availableMB;
    const char* grade;
    int tier;
};

class MainMenuTierTest : public MainMenuTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(MainMenuTierTest, TheDeviceGradeBecomesTheSavedTier) {
    const TierCase& c = GetParam();
    GradeDevice(c.availableMB);
    AddMenu();
    StepFrames(1);
    // The grade is asserted first, so a failure tells wrong grading from a wrong mapping of grade
    // to tier.
    ASSERT_STREQ(ToString(QualityAdjuster::Instance()->getDeviceQuality()), c.grade);
    EXPECT_EQ(engine::Prefs::GetInt("QualitySetting", -1), c.tier);
}

INSTANTIATE_TEST_SUITE_P(Grades, MainMenuTierTest,
                         ::testing::Values(TierCase{300, "Poor", 0}, TierCase{800, "Low", 0},
                                           TierCase{1500, "Medium", 1}, TierCase{2500, "High", 2},
                                           TierCase{6000, "UltraHigh", 2}),
                         [](const auto& info) { return CaseName(info.param.grade); });

TEST_F(MainMenuTest, AnUngradedDeviceKeepsTheTierSavedBefore) {
    AddMenu();
    StepFrames(1);
    // Without a grade nothing may be written. The 0 read below is only the default for a missing
    // key.
    EXPECT_FALSE(engine::Prefs::HasKey("QualitySetting"));
    EXPECT_EQ(GameData::QualitySettings(), 0);

    // A non-default tier, so that an unwanted overwrite by the second menu would show.
    GameData::SetQualitySettings(2);
    AddMenu();
    StepFrames(1);
    EXPECT_EQ(GameData::QualitySettings(), 2);
}

TEST_F(MainMenuTest, TheFirstStartInitialisesTheSdkAndAsksForNoBanner) {
    Tallyra* sdk = AddSdk();
    AddMenu();
    StepFrames(1);
    EXPECT_EQ(LoggedCount("SDK VERSION: Tallyra_4.9"), 1);
    EXPECT_TRUE(sdk->getAdsSDKInitialized());
    // On the first start the menu initialises the SDK and leaves the banner request out.
    EXPECT_NE(sdk->banners.banner_subPlaceholder, "Main_Menu_Banner");
}

TEST_F(MainMenuTest, LaterStartsAskForTheMenuBanner) {
    Tallyra* sdk = AddSdk();
    // Each load of this scene builds a fresh menu, so the first load is the start that initialises
    // the SDK and the second is a later start.
    eng->Scenes().RegisterScene("MainMenu", [this](engine::Engine&) { AddMenu(); });
    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    ASSERT_TRUE(sdk->getAdsSDKInitialized());

    eng->Scenes().LoadSceneNow("MainMenu");
    StepFrames(1);
    // Still one version line after two starts, so the SDK was not initialised again.
    EXPECT_EQ(LoggedCount("SDK VERSION: Tallyra_4.9"), 1);
    EXPECT_EQ(sdk->getPlaceholder_Banner(), Tallyra::Placeholders::Menu);
    EXPECT_EQ(sdk->banners.banner_subPlaceholder, "Main_Menu_Banner");
    EXPECT_FALSE(sdk->getBannerExpandable());
}

TEST_F(MainMenuTest, WithoutAnSdkTheMenuStillStarts) {
    GradeDevice(1500);
    AddMenu();
    StepFrames(1);
    EXPECT_EQ(GameData::QualitySettings(), 1);
    EXPECT_FALSE(log.ContainsSubstring("SDK VERSION"));
}

TEST_F(MainMenuTest, PlayGoesThroughTheLoadingScreenToGamePlay) {
    MainMenu* menu = AddMenu();
    auto* button = eng->CreateObject("PlayButton")->AddComponent<ui::Button>();
    button->onClick.Add([menu] { menu->Play(); });
    StepFrames(1);
    int loads = 0;
    // Counts completed loads of GamePlay, to show that two taps lead to one load.
    eng->Scenes().sceneLoaded.Subscribe(
        [&loads](const std::string& name, engine::LoadMode) { loads += name == "GamePlay"; });

    ASSERT_TRUE(button->Click());
    ASSERT_TRUE(button->Click());  // a second tap while the first load runs
    // The click sounds for both taps, because it is played before the second change is refused.
    EXPECT_EQ(ButtonSounds(), 2);
    EXPECT_TRUE(Logged("MainMenu: a scene change is already under way; GamePlay is not loaded"));

    // The loading screen fades in for a second before it starts the load.
    StepSeconds(0.9);
    EXPECT_NE(eng->Scenes().activeSceneName(), "GamePlay");
    EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "GamePlay"; }, 10));
    // Extra time in which a wrongly queued second load would finish and raise the count.
    StepSeconds(6);
    EXPECT_EQ(loads, 1);
}

TEST_F(MainMenuTest, CharacterSelectionLoadsItsScene) {
    MainMenu* menu = AddMenu();
    StepFrames(1);
    menu->CharacterSelection();
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_TRUE(
        StepUntil([&] { return eng->Scenes().activeSceneName() == "CharacterSelection"; }, 10));
}

TEST_F(MainMenuAloneTest, WithoutALoadingScreenPlaySaysSoAndStays) {
    AddMusic();
    MainMenu* menu = AddMenu();
    StepFrames(1);
    menu->Play();
    // Time enough for a load to show itself, had one been started.
    StepSeconds(8);
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_TRUE(Logged("MainMenu: there is no loading screen to load GamePlay"));
    EXPECT_NE(eng->Scenes().activeSceneName(), "GamePlay");
}

TEST_F(MainMenuTest, TheOutsidePagesAreOpened) {
    MainMenu* menu = AddMenu();
    StepFrames(1);
    menu->RateUs();
    menu->PrivacyPolicy();
    menu->MoreGames();
    // The comparison covers the order as well, so each button must open its own address.
    EXPECT_EQ(eng->app().openedUrls(), (std::vector<std::string>{"https://store.example/app",
                                                                 "https://makers.example/privacy",
                                                                 "https://store.example/dev"}));
    EXPECT_EQ(ButtonSounds(), 3);
}

TEST_F(MainMenuTest, AnAddressTheSceneLeftEmptyOpensNothing) {
    MainMenu* menu = AddMenu();
    // Cleared after AddMenu() has filled it in and before the menu starts.
    menu->PrivacyPolicyURL.clear();
    StepFrames(1);
    menu->PrivacyPolicy();
    EXPECT_TRUE(eng->app().openedUrls().empty());
    EXPECT_TRUE(Logged("MainMenu: the privacy policy address is not set"));
}

TEST_F(MainMenuTest, TheSoundButtonsSwitchEachOther) {
    MainMenu* menu = AddMenu();
    StepFrames(1);

    // The saved value is the reverse of the argument: SetAudio(false) stores 1 and mutes the
    // listener, SetAudio(true) stores 0 and restores full volume. Only the button for the opposite
    // action is shown, so a muted menu offers SoundOnBtn.
    menu->SetAudio(false);
    EXPECT_TRUE(soundOn->activeSelf());
    EXPECT_FALSE(soundOff->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("Audio", -1), 1);
    EXPECT_EQ(media::AudioListener::volume(), 0.f);

    menu->SetAudio(true);
    EXPECT_FALSE(soundOn->activeSelf());
    EXPECT_TRUE(soundOff->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("Audio", -1), 0);
    EXPECT_EQ(media::AudioListener::volume(), 1.f);
}

TEST_F(MainMenuTest, TheSavedChoiceIsRestoredWhenTheMenuStarts) {
    // 1 means muted, so the menu has to start with volume 0 and offer the button that turns sound
    // on.
    GameData::SetAudio(1);
    AddMenu();
    StepFrames(1);
    EXPECT_EQ(media::AudioListener::volume(), 0.f);
    EXPECT_TRUE(soundOn->activeSelf());
    EXPECT_FALSE(soundOff->activeSelf());
}

TEST_F(MainMenuAloneTest, WithoutAMusicManagerButtonsAreSilentButWork) {
    AddLoadingScreen();
    MainMenu* menu = AddMenu();
    StepFrames(1);
    // Both calls would normally play a click first. Without a manager they must skip it and still
    // do their work.
    menu->RateUs();
    menu->Play();
    EXPECT_EQ(eng->app().openedUrls().size(), 1u);
    EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "GamePlay"; }, 10));
}

}  // namespace
