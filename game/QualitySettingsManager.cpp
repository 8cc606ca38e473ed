/*
 * Sorts the device into one of three tiers by its memory size and gives the same tier number to
 * the engine and to GameData, so the two stay in step.
 */
#include "game/QualitySettingsManager.h"

#include "game/GameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void QualitySettingsManager::OnStart() {
    SetQualityBasedOnRam();
}

void QualitySettingsManager::SetQualityBasedOnRam() {
    engine::Engine& e = gameObject().engine();
    int memory = e.device().systemMemoryMB;
    // Both bounds are inclusive: with the default thresholds, 4096 MB gives tier 0, 6144 MB gives
    // tier 1 and 6145 MB gives tier 2.
    if (memory <= lowRamThreshold) {
        // Low-memory devices keep the platform's frame-rate target.
        e.device().SetQualityLevel(0);
        GameData::SetQualitySettings(0);
        engine::Log::Debug("1");
    } else if (memory <= mediumRamThreshold) {
        e.device().SetQualityLevel(1);
        e.app().SetTargetFrameRate(60);
        GameData::SetQualitySettings(1);
        engine::Log::Debug("2");
    } else {
        e.device().SetQualityLevel(2);
        e.app().SetTargetFrameRate(60);
        GameData::SetQualitySettings(2);
        engine::Log::Debug("3");
    }
}
