#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "app/lib/Scenario.h"
#include "platform/engine/LogCapture.h"

namespace {

TEST(AdFacadeVerb, ABadLineIsRefusedBeforeTheRun) {
    const char* bad[] = {
        "at 1 facade inter\n",
        "at 1 facade inter Nowhere \"X\"\n",
        "at 1 facade banner Menu \"X\"\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TempDir dir;
        const std::string path = dir / "s.txt";
        std::ofstream(path) << text;
        std::string error;
        EXPECT_FALSE(app::LoadScenario(path, error));
        EXPECT_NE(error.find("facade"), std::string::npos) << error;
    }
}

// In the city, the facade's requests reach the SDK with their placement and
// sub-placement, through every gate of the SDK's public calls. The city is
// entered as soon as the menu is up (about 8 s) and the rewarded video is a
// short one, so the run spends only a few seconds in the city.
TEST(AdFacadeVerb, AsksTheGamesFacadeForBothFormats) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = true;
    options.seconds = 15;
    options.adMarket = dir / "market.json";
    std::ofstream(options.adMarket)
        << R"({"admob": {"rewarded": {"watchRate": 1, "onScreenSeconds": 1}}})";
    options.scenario = dir / "scenario.txt";
    std::ofstream(options.scenario) << "at 9 tap PlayButton\n"
                                       "at 12 facade rv Reward \"FreeCash_RV\"\n"
                                       "at 14 facade inter GamePlay1 \"Pause_Inter\"\n";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    engine::LogCapture log;
    const app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_TRUE(log.Contains("Tallyra: Trying to show ad for Reward"));
    EXPECT_TRUE(log.Contains("AdFacade: rewarded video FreeCash_RV completed"));
    EXPECT_FALSE(log.Contains("AdFacade: rewarded video FreeCash_RV failed"));
    // The second MAX unit's placement starts from the second session.
    EXPECT_TRUE(log.Contains("Tallyra: Trying to show ad for GamePlay1"));
    EXPECT_TRUE(log.Contains("Tallyra: Inters Cannot be Shown Due to Session Number. 2/1"));
}

}  // namespace
