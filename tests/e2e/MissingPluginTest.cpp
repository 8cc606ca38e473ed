#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "content/Assets.h"
#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/LogCapture.h"

namespace {

// A phone without the quality-control plugin: the SDK's initialisation lets
// the failure reach the main menu that called it, the engine logs it as the
// menu's exception, and the game goes on into the city.
TEST(MissingPlugin, TheMenusFailedStartIsLoggedAndTheRunGoesOn) {
    TempDir dir;
    // Remote configuration switches the plugin on.
    nlohmann::json remote;
    std::ifstream(content::AssetPath("remote-config.json")) >> remote;
    remote["values"]["AdsConfig"]["Configs"]["Config"]["SDKEnableQualityControl"] = true;
    std::ofstream(dir / "remote-config.json") << remote.dump();
    app::RunOptions options = app::DefaultRunOptions();
    options.remoteConfig = dir / "remote-config.json";
    options.dataDir = dir / "data";
    options.startScene = content::sdk::kTallyraSplashScene;
    options.quiet = true;
    options.scenario = dir / "scenario.txt";
    std::ofstream(options.scenario) << "at 0 android class QualityControl off\n"
                                       "at 10 tap PlayButton\n";
    options.seconds = 16;
    options.report = dir / "report.json";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    engine::LogCapture log;
    app::RunResult result = app::Run(options, env);

    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_TRUE(
        log.Contains("Exception in MainMenu.OnStart of 'MainMenuCanvas': "
                     "vendors::android::JavaException: "
                     "java.lang.ClassNotFoundException: QualityControl"))
        << ::testing::PrintToString(log.Texts());
    EXPECT_FALSE(log.ContainsSubstring("QC Started"));
    EXPECT_EQ(result.report["scene"], "GamePlay");
    EXPECT_GE(result.report["errors"].get<int>(), 1);
    std::ifstream written(options.report);
    EXPECT_TRUE(written.good());
}

}  // namespace
