#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "game/Fader.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PoolManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Prefs.h"
#include "platform/packages/Health.h"

namespace {

// The default scenario, run the way cityrun runs it, on its own data folder.
class DefaultScenario : public ::testing::Test {
  protected:
    DefaultScenario() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = true;
        env.out = &out;
        env.err = &err;
    }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

// Both roads out of the splash: the start the content chooses (the SDK's
// splash once it is part of the build) and the game's own.
TEST_F(DefaultScenario, TakesTheGameFromTheSplashIntoTheCity) {
    for (const char* start : {"", "GameSplash"}) {
        SCOPED_TRACE(*start ? start : "the content's start scene");
        engine::LogCapture log;
        options.startScene = start;
        options.dataDir = dir / (std::string("data-") + start);
        bool looked = false;
        env.atEnd = [&](engine::Engine& e) {
            looked = true;
            EXPECT_EQ(e.Scenes().activeSceneName(), "GamePlay");
            EXPECT_TRUE(e.Scenes().IsSceneLoaded("GamePlay"));
            EXPECT_TRUE(e.Scenes().IsSceneLoaded("Controller"));
            GameManager* manager = GameManager::Instance();
            ASSERT_NE(manager, nullptr);
            // The city was switched on once the controller scene was there.
            EXPECT_NE(e.Objects().Find("Enviorment"), nullptr);
            ASSERT_TRUE(manager->Player);
            auto* health = manager->Player->GetComponent<packages::Health>();
            ASSERT_NE(health, nullptr);
            EXPECT_EQ(health->maxHealth(), 1000.f);
            ASSERT_TRUE(PoolManager::Instance);
            EXPECT_NE(PoolManager::Instance->GetObjectFromPool(PoolManager::PoolKey::NPC), nullptr);
            // The play scene's fade panel has cleared.
            ASSERT_NE(Fader::Instance(), nullptr);
            ASSERT_TRUE(Fader::Instance()->FadeImage);
            EXPECT_EQ(Fader::Instance()->FadeImage->alpha(), 0.f);
            // One loading screen for the whole run, idle again after the last
            // change of scene.
            auto screens = e.Objects().FindAll<Loading>();
            ASSERT_EQ(screens.size(), 1u);
            ASSERT_TRUE(screens[0]->LoadingPanel);
            EXPECT_FALSE(screens[0]->LoadingPanel->activeSelf());
        };
        auto result = app::Run(options, env);
        ASSERT_EQ(result.exitCode, 0) << err.str();
        EXPECT_TRUE(looked);
        EXPECT_EQ(result.summary.frames, 7200);
        EXPECT_FALSE(result.summary.quit);
        EXPECT_EQ(result.report["scene"], "GamePlay");
        EXPECT_EQ(result.summary.errors, 0);
        for (const auto& line : log.Lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }
}

TEST_F(DefaultScenario, ASecondRunOnTheSameDataIsASecondSession) {
    env.setupHooks.push_back([](engine::Engine&, const app::RunOptions&) {
        if (!engine::Prefs::HasKey("E2EFirstRun")) engine::Prefs::SetString("E2EFirstRun", "yes");
        return std::string();
    });
    auto first = app::Run(options, env);
    ASSERT_EQ(first.exitCode, 0) << err.str();
    // The game saved its graphics tier from the phone's memory (6 GB: tier 1).
    EXPECT_EQ(first.report["preferences"]["QualitySetting"], 1);

    bool sawFirstRun = false;
    int tierAtStart = -1;
    env.setupHooks.push_back([&](engine::Engine&, const app::RunOptions&) {
        sawFirstRun = engine::Prefs::GetString("E2EFirstRun") == "yes";
        tierAtStart = engine::Prefs::GetInt("QualitySetting", -1);
        return std::string();
    });
    auto second = app::Run(options, env);
    ASSERT_EQ(second.exitCode, 0) << err.str();
    EXPECT_TRUE(sawFirstRun);
    EXPECT_EQ(tierAtStart, 1);
    EXPECT_EQ(second.report["preferences"]["E2EFirstRun"], "yes");
}

TEST_F(DefaultScenario, AFreshDataFolderStartsWithNoSavedPreferences) {
    bool empty = false;
    env.setupHooks.push_back([&](engine::Engine&, const app::RunOptions&) {
        empty = engine::Prefs::Store().All().empty();
        return std::string();
    });
    options.seconds = 0.1;
    ASSERT_EQ(app::Run(options, env).exitCode, 0) << err.str();
    EXPECT_TRUE(empty);
}

}  // namespace
