/*
 * Steps the engine through simulated frames and checks when the loading screen, the splash, the
 * gameplay scene's loader and the fader change what is shown or loaded. Scenes are registered by
 * name with small builder functions, so a load creates just the objects a test looks for. The
 * fixtures keep references to the built parts, and the tests read alpha, active flags and text
 * from those while time passes. Durations are mostly taken from the engine's real time, which goes
 * on at a time scale of 0, with margins of a few frames of 1/60 s.
 */
#include "game/Loading.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/EnviormentSceneLoadManager.h"
#include "game/Fader.h"
#include "game/GameManager.h"
#include "game/Splash.h"
#include "platform/engine/Text.h"
#include "platform/tween/TweenRunner.h"
#include "support/EngineTest.h"

using engine::GameObject;

// A loading screen built the way the scenes build one: the fade image, texts
// and panel are children of the screen, so they persist with it.
class LoadingTest : public EngineTest {
  protected:
    LoadingTest() {
        for (const char* name : {"MainMenu", "GamePlay", "CharacterSelection"}) {
            // The builder runs after this loop has ended, so it holds its own copy of the name.
            // The root object it creates, such as MainMenuRoot, shows whether that scene's objects
            // exist.
            eng->Scenes().RegisterScene(
                name, [n = std::string(name)](engine::Engine& e) { e.CreateObject(n + "Root"); });
        }
    }

    // The members point to the parts of the screen built last, while items collects those of
    // earlier screens too. A test that builds two screens should therefore not rely on ItemsOn or
    // ItemsOff for one of them.
    Loading* MakeLoadingScreen(const std::string& name = "LoadingScreen") {
        eng->Objects().BeginBuild();
        GameObject* root = eng->CreateObject(name);
        auto* loading = root->AddComponent<Loading>();
        GameObject* fade = eng->CreateObject("Fade", root);
        image = fade->AddComponent<ui::Image>();
        image->SetColor({0.f, 0.f, 0.f, 0.f});
        text = eng->CreateObject("Progress", root)->AddComponent<ui::Text>();
        slider = eng->CreateObject("Slider", root)->AddComponent<ui::Slider>();
        // The screen shows progress times ten, so a progress of 0.45 puts the slider at 4.5 of 10.
        slider->SetMaxValue(10.f);
        panel = eng->CreateObject("Panel", root);
        panel->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            GameObject* item = eng->CreateObject("Item" + std::to_string(i), root);
            // The items start off, so ItemsOn marks the moment the sequence switches them on.
            item->SetActive(false);
            items.emplace_back(item);
            loading->ItemsToOff.emplace_back(item);
        }
        loading->FadeImage = image;
        loading->ProgressText = text;
        loading->ProgressSlider = slider;
        loading->LoadingPanel = panel;
        eng->Objects().EndBuild();
        return loading;
    }

    bool ItemsOn() const {
        for (auto& i : items) {
            if (!i->activeSelf()) return false;
        }
        return true;
    }
    // Not the opposite of ItemsOn: with one item on and one off both return false, so a wait on
    // either ends only when the whole set has switched.
    bool ItemsOff() const {
        for (auto& i : items) {
            if (i->activeSelf()) return false;
        }
        return true;
    }
    float Alpha() const { return image->color().a; }
    std::size_t Tweens() { return eng->Service<tween::TweenRunner>().activeCount(); }
    // Steps until the panel goes off and says how long that took in real time.
    double RunToPanelOff(double limit = 20) {
        // The panel has to be on already, as it is right after LoadScene. With the panel off the
        // condition holds from the start and the returned time means nothing.
        double start = eng->Time().realTime();
        StepUntil([&] { return !panel->activeSelf(); }, limit);
        return eng->Time().realTime() - start;
    }

    engine::Ref<ui::Image> image;
    engine::Ref<ui::Text> text;
    engine::Ref<ui::Slider> slider;
    engine::Ref<GameObject> panel;
    std::vector<engine::Ref<GameObject>> items;
};

TEST_F(LoadingTest, TheFirstScreenRegistersAndEveryScreenSurvivesSceneChanges) {
    // Gives the later scene change something to remove: MainMenuRoot must vanish while both
    // screens stay.
    eng->Scenes().LoadSceneNow("MainMenu");
    Loading* first = MakeLoadingScreen("First");
    Loading* second = MakeLoadingScreen("Second");
    EXPECT_EQ(Loading::Instance(), first);
    eng->Scenes().LoadScene("GamePlay");
    StepFrames(2);
    EXPECT_EQ(eng->Objects().Find("MainMenuRoot"), nullptr);
    EXPECT_NE(eng->Objects().Find("First"), nullptr);
    EXPECT_NE(eng->Objects().Find("Second"), nullptr);
    EXPECT_EQ(Loading::Instance(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    // The search finds the other one once the registered one is gone.
    EXPECT_EQ(Loading::Instance(), second);
}

TEST_F(LoadingTest, ASceneChangeTakesFiveAndAHalfSecondsPlusTheLoadEvenWhenFrozen) {
    Loading* loading = MakeLoadingScreen();
    // With game time stopped, a step of the sequence that waited in game time would never finish.
    eng->Time().SetTimeScale(0.f);
    double start = eng->Time().realTime();
    loading->LoadScene("GamePlay");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(ItemsOff());

    StepUntil([&] { return ItemsOn(); }, 5);
    // A wait ends on the first frame at or after its due time and can overshoot by up to a frame.
    // The overshoots add up along the sequence, so the margins grow from 1.5 to 3.5 frames.
    EXPECT_NEAR(eng->Time().realTime() - start, 1.0, 1.5 / 60);

    StepUntil([&] { return eng->Scenes().activeSceneName() == "GamePlay"; }, 5);
    // 1 + 0.5 s of fades, then the load's own 0.5 s.
    EXPECT_NEAR(eng->Time().realTime() - start, 2.0, 2.5 / 60);
    EXPECT_NE(eng->Objects().Find("LoadingScreen"), nullptr);
    EXPECT_TRUE(ItemsOn());

    StepUntil([&] { return ItemsOff(); }, 10);
    // The scene became active at 2.0 s and stays covered for another 2.5 s before the items go
    // off.
    EXPECT_NEAR(eng->Time().realTime() - start, 4.5, 3.5 / 60);
    EXPECT_TRUE(panel->activeSelf());

    double total = eng->Time().realTime() - start + RunToPanelOff();
    // The screen's own steps take 5.5 s and the load 0.5 s, so the panel cannot go off before 6.0
    // s; the small term absorbs floating-point rounding.
    EXPECT_GE(total, 5.5 + 0.5 - 1e-9);
    EXPECT_LE(total, 6.0 + 4.0 / 60);
    StepSeconds(0.5);
    EXPECT_NEAR(Alpha(), 0.f, 1e-6);
    // The sequence leaves the time scale as it found it and does not unfreeze the game.
    EXPECT_EQ(eng->Time().timeScale(), 0.f);
}

TEST_F(LoadingTest, TheFadeInStillRunsForHalfASecondAfterTheFadeOutStarts) {
    Loading* loading = MakeLoadingScreen();
    loading->LoadScene("MainMenu");
    EXPECT_EQ(Tweens(), 1u);
    StepSeconds(0.5);
    // The fade to 1 lasts about 1.5 s, as the tween counts below show. A linear fade would be at
    // 0.33 here, so this one covers faster at its beginning.
    EXPECT_GT(Alpha(), 0.5f);
    StepUntil([&] { return ItemsOn(); }, 2);
    // Step two has started its fade to 0 beside step one's fade to 1.
    EXPECT_EQ(Tweens(), 2u);
    // The items came on at about 1.0 s, so this reaches 1.45 s, just before the first fade ends;
    // the next 0.1 s passes its end at 1.5 s.
    StepSeconds(0.45);
    EXPECT_EQ(Tweens(), 2u);
    StepSeconds(0.1);
    EXPECT_EQ(Tweens(), 1u);
    StepSeconds(1.0);
    EXPECT_NEAR(Alpha(), 0.f, 1e-6);
}

TEST_F(LoadingTest, ProgressShowsTheLoadTimesTenInTheDefaultNumberFormat) {
    // A longer load gives more frames with a progress value to collect.
    eng->Scenes().SetSceneLoadSeconds(1.0);
    Loading* loading = MakeLoadingScreen();
    loading->LoadScene("CharacterSelection");
    std::vector<std::string> shown;
    // The time limit ends the loop if the scene never becomes active, so a broken load fails the
    // checks below instead of hanging the test.
    while (eng->Scenes().activeSceneName() != "CharacterSelection" && eng->Time().realTime() < 10) {
        StepFrames(1);
        // Records a text only when it differs from the last one, which is why the values can be
        // required to rise strictly further down.
        if (shown.empty() || shown.back() != text->text()) {
            if (!text->text().empty()) {
                shown.push_back(text->text());
                // The slider moves with the text.
                EXPECT_FLOAT_EQ(slider->value(),
                                static_cast<float>(*engine::ParseDouble(text->text())));
            }
        }
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0");
    // Half-way values print without padding: 0.45 times ten reads "4.5", and the start reads "0"
    // rather than "0.0".
    EXPECT_NE(std::find(shown.begin(), shown.end(), "4.5"), shown.end());
    double previous = -1;
    for (auto& s : shown) {
        double v = *engine::ParseDouble(s);
        EXPECT_GT(v, previous) << s;
        // While the load is in flight its progress stays below 0.9, so the text stays below 9.
        EXPECT_LT(v, 9.0 + 1e-6) << s;
        previous = v;
    }
    // Nothing is written once the load is done: the screen keeps the last
    // in-flight value, not "10".
    StepSeconds(5);
    EXPECT_EQ(text->text(), shown.back());
    EXPECT_NE(text->text(), "10");
}

TEST_F(LoadingTest, ALoadDoneInItsFirstFrameLeavesTheProgressUntouched) {
    Loading* loading = MakeLoadingScreen();
    // Marker values that the progress code would overwrite if it ran even once.
    text->SetText("before");
    slider->SetValue(3.f);
    loading->LoadScene("NoSuchScene");  // refused by the engine: done at once
    double took = RunToPanelOff();
    EXPECT_EQ(text->text(), "before");
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    // No load time is added here, so the panel goes off after the 5.5 s of the screen's own steps.
    EXPECT_NEAR(took, 5.5, 3.0 / 60);
}

TEST_F(LoadingTest, TwoRequestsRunTwoSequencesSideBySide) {
    Loading* loading = MakeLoadingScreen();
    loading->LoadScene("MainMenu");
    StepSeconds(0.5);
    // Comes while the first sequence is still in its opening fade. The second request is neither
    // refused nor lost: GamePlay still becomes the active scene.
    loading->LoadScene("GamePlay");
    StepUntil([&] { return eng->Scenes().activeSceneName() == "GamePlay"; }, 10);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "GamePlay");
}

TEST_F(LoadingTest, SplashKeepsTheScreenAwakeAndOpensTheMenuAfterItsTimeInGameTime) {
    MakeLoadingScreen();
    eng->Objects().BeginBuild();
    auto* splash = eng->CreateObject("Splash")->AddComponent<Splash>();
    splash->SplashTime = 2.f;
    eng->Objects().EndBuild();
    StepFrames(1);
    EXPECT_EQ(eng->device().sleepTimeout, -1);

    // At half speed the 2 s of splash time take about 4 s of real time. After 3.9 s the game clock
    // is near 1.97 s, counting the first full-speed frame, and after 0.2 s more it is near 2.07 s.
    eng->Time().SetTimeScale(0.5f);
    StepSeconds(3.9);
    EXPECT_FALSE(panel->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(panel->activeSelf());
    StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 5);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "MainMenu");
}

TEST_F(LoadingTest, SplashWithoutALoadingScreenLogsAndStays) {
    eng->Objects().BeginBuild();
    eng->CreateObject("Splash")->AddComponent<Splash>()->SplashTime = 0.5f;
    eng->Objects().EndBuild();
    StepSeconds(1);
    EXPECT_TRUE(Logged("Splash: no loading screen; \"MainMenu\" not loaded"));
    // MainMenu is registered and could be loaded, but Splash does not load it by itself when there
    // is no loading screen.
    EXPECT_FALSE(eng->Scenes().IsSceneLoaded("MainMenu"));
}

// The gameplay scene adds the controller scene and starts the missions once
// the controller's game manager exists.
class EnviormentSceneLoadManagerTest : public EngineTest {
  protected:
    // The city is built inactive, and Find returns nothing for an inactive object. Finding "City"
    // therefore means that the loader has switched it on.
    void RegisterGamePlay() {
        eng->Scenes().RegisterScene("GamePlay", [this](engine::Engine& e) {
            GameObject* city = e.CreateObject("City");
            city->SetActive(false);
            auto* loader =
                e.CreateObject("SceneLoader")->AddComponent<EnviormentSceneLoadManager>();
            loader->Enviorment = city;
            // Takes its readings inside the callback, because checks made after the step could not
            // tell whether the controller, the manager and the city were ready before the missions
            // started or only after.
            loader->In_IT.Add([this, &e] {
                ++started;
                controllerLoadedAtStart = e.Scenes().IsSceneLoaded("Controller");
                managerAtStart = GameManager::Instance() != nullptr;
                cityOnAtStart = e.Objects().Find("City") != nullptr;
            });
        });
    }
    void RegisterController(bool withManager) {
        eng->Scenes().RegisterScene("Controller", [withManager](engine::Engine& e) {
            GameObject* root = e.CreateObject("ControllerRoot");
            // The flag is captured by value since the builder runs when the scene is loaded, long
            // after RegisterController has returned.
            if (withManager) root->AddComponent<GameManager>();
        });
    }

    int started = 0;
    bool controllerLoadedAtStart = false;
    bool managerAtStart = false;
    bool cityOnAtStart = false;
};

TEST_F(EnviormentSceneLoadManagerTest, StartsTheMissionsOnceTheControllerAndItsManagerAreThere) {
    RegisterGamePlay();
    RegisterController(true);
    eng->Scenes().LoadSceneNow("GamePlay");
    EXPECT_EQ(eng->Scenes().unloadUnusedAssetsCalls(), 1);
    EXPECT_EQ(eng->Objects().Find("City"), nullptr);
    // The controller scene takes about 0.5 s to load: nothing may have started at 0.4 s, and the
    // start must have happened by 0.6 s.
    StepSeconds(0.4);
    EXPECT_EQ(started, 0);
    StepSeconds(0.2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(controllerLoadedAtStart);
    EXPECT_TRUE(managerAtStart);
    EXPECT_TRUE(cityOnAtStart);
    // The controller is added beside GamePlay, which stays loaded and comes first.
    EXPECT_EQ(eng->Scenes().loadedSceneNames(),
              (std::vector<std::string>{"GamePlay", "Controller"}));
    // The loader goes on living after the start, so this shows that the event is not raised again
    // on later frames.
    StepSeconds(2);
    EXPECT_EQ(started, 1);
}

TEST_F(EnviormentSceneLoadManagerTest, WithoutAGameManagerItWaitsAndLooksAgainEveryFrame) {
    RegisterGamePlay();
    RegisterController(false);
    eng->Scenes().LoadSceneNow("GamePlay");
    StepSeconds(5);
    EXPECT_TRUE(eng->Scenes().IsSceneLoaded("Controller"));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(eng->Objects().Find("City"), nullptr);
    // A manager that turns up late is found on the next frame.
    eng->CreateObject("LateManager")->AddComponent<GameManager>();
    StepFrames(2);
    EXPECT_EQ(started, 1);
    EXPECT_NE(eng->Objects().Find("City"), nullptr);
}

TEST_F(EnviormentSceneLoadManagerTest, NoCityAndNoBindingsIsFine) {
    RegisterController(true);
    eng->Scenes().RegisterScene("GamePlay", [](engine::Engine& e) {
        // Enviorment stays empty and In_IT has no listener; the controller scene must still be
        // loaded.
        e.CreateObject("SceneLoader")->AddComponent<EnviormentSceneLoadManager>();
    });
    eng->Scenes().LoadSceneNow("GamePlay");
    StepSeconds(1);
    EXPECT_TRUE(eng->Scenes().IsSceneLoaded("Controller"));
}

TEST_F(EnviormentSceneLoadManagerTest, EveryEnableUnloadsUnusedAssets) {
    RegisterController(true);
    GameObject* holder = eng->CreateObject("SceneLoader");
    holder->AddComponent<EnviormentSceneLoadManager>();
    EXPECT_EQ(eng->Scenes().unloadUnusedAssetsCalls(), 1);
    // Switching off does not count as a call: the total goes from 1 to 2 through the second enable
    // alone.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(eng->Scenes().unloadUnusedAssetsCalls(), 2);
}

class FaderTest : public EngineTest {
  protected:
    Fader* MakeFader() {
        eng->Objects().BeginBuild();
        GameObject* root = eng->CreateObject("Fader");
        group = root->AddComponent<ui::CanvasGroup>();
        // Starts clear, so an alpha of 1 right after the build proves that the fader covered the
        // screen as it woke.
        group->SetAlpha(0.f);
        auto* fader = root->AddComponent<Fader>();
        fader->FadeImage = group;
        fader->AfterFade.Add([this] { ++afterFade; });
        eng->Objects().EndBuild();
        return fader;
    }
    engine::Ref<ui::CanvasGroup> group;
    int afterFade = 0;
};

TEST_F(FaderTest, AtCreationStaysOpaqueForOneAndAHalfSecondsThenClearsInOne) {
    Fader* fader = MakeFader();
    EXPECT_EQ(Fader::Instance(), fader);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    // This is 2.0 s after creation, half-way through the clearing that runs from 1.5 s to 2.5 s.
    // The extra frame in the next step allows for the fade ending a frame late.
    StepSeconds(0.5);
    EXPECT_GT(group->alpha(), 0.f);
    EXPECT_LT(group->alpha(), 1.f);
    EXPECT_EQ(afterFade, 0);
    StepSeconds(0.5 + 1.0 / 60);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_EQ(afterFade, 1);
    StepSeconds(3);
    EXPECT_EQ(afterFade, 1);
}

TEST_F(FaderTest, AtCreationStaysOpaqueWhileTheGameIsFrozen) {
    // The hold at creation runs on game time, unlike the holds started by Fade, so a frozen game
    // keeps the screen covered.
    eng->Time().SetTimeScale(0.f);
    MakeFader();
    StepSeconds(5);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_EQ(afterFade, 0);
}

TEST_F(FaderTest, FadeCoversHoldsAndClearsInRealTime) {
    struct Case {
        float delay;
        float fadeIn;  // < 0: the one-argument form
        double opaqueBy;
        // The delay plus one second of clearing: a delay of 0.5 gives 1.5, and a delay of 2 gives
        // 3.
        double clearBy;
    };
    for (Case c :
         {Case{1.f, 0.01f, 0.05, 2.0}, Case{2.f, -1.f, 1.0, 3.0}, Case{0.5f, 0.2f, 0.2, 1.5}}) {
        SCOPED_TRACE(c.delay);
        Fader* fader = MakeFader();
        StepSeconds(3);  // past the clearing fade at creation
        ASSERT_FLOAT_EQ(group->alpha(), 0.f);
        // Frozen only after the fade at creation is over, which needs game time; from here on just
        // real time can move the fade.
        eng->Time().SetTimeScale(0.f);
        double start = eng->Time().realTime();
        if (c.fadeIn < 0) {
            fader->Fade(c.delay);
        } else {
            fader->Fade(c.delay, c.fadeIn);
        }
        StepUntil([&] { return eng->Time().realTime() - start >= c.opaqueBy + 1e-9; }, 5);
        EXPECT_FLOAT_EQ(group->alpha(), 1.f);
        // Held until the delay, counted from the start of the cover.
        StepUntil([&] { return eng->Time().realTime() - start >= c.delay - 1e-9; }, 5);
        EXPECT_FLOAT_EQ(group->alpha(), 1.f);
        StepFrames(2);
        EXPECT_LT(group->alpha(), 1.f);
        StepUntil([&] { return eng->Time().realTime() - start >= c.clearBy + 1.5 / 60; }, 5);
        EXPECT_FLOAT_EQ(group->alpha(), 0.f);
        // The next pass builds a new fader, whose first clearing would never come with the scale
        // still at 0.
        eng->Time().SetTimeScale(1.f);
        eng->Objects().Destroy(&fader->gameObject());
        StepFrames(1);
    }
}

TEST_F(FaderTest, WithoutAPanelNothingHappens) {
    eng->Objects().BeginBuild();
    auto* fader = eng->CreateObject("Fader")->AddComponent<Fader>();
    eng->Objects().EndBuild();
    fader->Fade(0.5f);
    // Long enough for both the fade at creation (2.5 s) and the requested one (1.5 s) to have run,
    // had there been a panel.
    StepSeconds(3);
    EXPECT_EQ(Fader::Instance(), fader);
}
