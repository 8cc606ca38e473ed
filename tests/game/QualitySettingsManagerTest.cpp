/*
 * Checks how QualitySettingsManager turns the device's memory size into a quality level, a target
 * frame rate and a saved tier. The memory size is set before the component is added, and the
 * results are read after one frame from the device, the app, Prefs and GameData, which must agree.
 */
#include "game/QualitySettingsManager.h"

#include <string>

#include <gtest/gtest.h>

#include "game/GameData.h"
#include "support/EngineTest.h"

class QualitySettingsManagerTest : public EngineTest {};

TEST_F(QualitySettingsManagerTest, MemorySizePicksLevelFrameRateAndSavedTier) {
    struct Case {
        int memoryMB;
        int level;
        int frameRate;  // -1: the platform default, left alone
        const char* line;
    };
    // Both limits belong to the lower tier: 4096 still gives level 0 and 4097 gives 1, 6144 gives
    // 1 and 6145 gives 2.
    for (Case c : {Case{2048, 0, -1, "1"}, Case{4096, 0, -1, "1"}, Case{4097, 1, 60, "2"},
                   Case{6144, 1, 60, "2"}, Case{6145, 2, 60, "3"}, Case{16384, 2, 60, "3"}}) {
        SCOPED_TRACE(c.memoryMB);
        // Frame rate, level, saved tier and log are shared between cases, so they are put back;
        // otherwise a result left by the case before could pass for this one.
        eng->app().SetTargetFrameRate(-1);
        eng->device().SetQualityLevel(1);
        engine::Prefs::DeleteKey("QualitySetting");
        log.Clear();
        eng->device().systemMemoryMB = c.memoryMB;
        auto* manager = eng->CreateObject("Quality")->AddComponent<QualitySettingsManager>();
        StepFrames(1);
        EXPECT_EQ(eng->device().quality.level, c.level);
        EXPECT_EQ(eng->app().targetFrameRate(), c.frameRate);
        EXPECT_EQ(engine::Prefs::GetInt("QualitySetting", -1), c.level);
        EXPECT_EQ(GameData::QualitySettings(), c.level);
        for (const char* line : {"1", "2", "3"}) {
            // Exactly one of the three lines may appear, the one that belongs to the tier.
            EXPECT_EQ(Logged(line), std::string(line) == c.line) << line;
        }
        eng->Objects().Destroy(&manager->gameObject());
    }
}

TEST_F(QualitySettingsManagerTest, ThresholdsAreSceneValues) {
    eng->device().systemMemoryMB = 3000;
    eng->Objects().BeginBuild();
    auto* manager = eng->CreateObject("Quality")->AddComponent<QualitySettingsManager>();
    // 3000 lies above both limits set here, which gives tier 2; under the default limits it would
    // give tier 0.
    manager->lowRamThreshold = 1024;
    manager->mediumRamThreshold = 2048;
    eng->Objects().EndBuild();
    StepFrames(1);
    EXPECT_EQ(GameData::QualitySettings(), 2);
    EXPECT_TRUE(Logged("3"));
}

TEST_F(QualitySettingsManagerTest, OverwritesATierSavedEarlier) {
    GameData::SetQualitySettings(2);
    // 4000 is below the 4096 limit, so tier 0 has to replace the saved 2.
    eng->device().systemMemoryMB = 4000;
    eng->CreateObject("Quality")->AddComponent<QualitySettingsManager>();
    StepFrames(1);
    EXPECT_EQ(GameData::QualitySettings(), 0);
}
