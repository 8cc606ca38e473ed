/*
 * Locks all level buttons when the picker is created, then opens those up to the saved progress
 * and shows the coin balance. Choosing a level saves its index before the gameplay scene starts to
 * load, so the choice is stored by the time that scene runs. Both ways out of the picker share one
 * flag that lets a single scene change through.
 */
#include "game/ui/LevelSelection.h"

#include <cstddef>
#include <string>

#include "game/GameData.h"
#include "game/Loading.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

void LevelSelection::OnCreate() {
    UnlockLevels();
    if (CoinsText) CoinsText->SetText(engine::ToText(GameData::PlayerCoins()));
}

void LevelSelection::UnlockLevels() {
    for (auto& level : Levels) {
        if (ui::Button* button = level.get()) button->SetInteractable(false);
    }
    // A saved value beyond the last button opens them all; a negative one
    // opens none.
    const int unlocked = GameData::UnlockedLevels();
    // The bound is inclusive: a saved 2 opens positions 0, 1 and 2, and a saved 0 opens the first
    // button.
    for (int i = 0; i <= unlocked && i < static_cast<int>(Levels.size()); ++i) {
        if (ui::Button* button = Levels[static_cast<std::size_t>(i)].get()) {
            button->SetInteractable(true);
        }
    }
}

void LevelSelection::LoadThroughLoadingScreen(const std::string& sceneName) {
    if (sceneChangeRequested_) {
        engine::Log::Debug("LevelSelection: a scene change is already under way; " + sceneName +
                           " is not loaded");
        return;
    }
    Loading* loading = Loading::Instance();
    if (!loading) {
        engine::Log::Error("LevelSelection: there is no loading screen to load " + sceneName);
        return;
    }
    // Set only once a loading screen was found, so a failed attempt leaves the buttons usable.
    sceneChangeRequested_ = true;
    loading->StartRoutine(loading->Laod(sceneName));
}

void LevelSelection::SelectLevel(int Index) {
    BtnClickSound();
    // Tested here as well as in the loader, because a second tap must not overwrite the saved
    // mission while the first load runs.
    if (sceneChangeRequested_) {
        engine::Log::Debug("LevelSelection: a scene change is already under way; level " +
                           engine::ToText(Index) + " is not started");
        return;
    }
    GameData::SetCurrentActivity(Index);
    LoadThroughLoadingScreen("GamePlay");
}

void LevelSelection::BackToMainMenu() {
    BtnClickSound();
    LoadThroughLoadingScreen("MainMenu");
}

void LevelSelection::BtnClickSound() {
    if (media::AudioSource* source = Source.get()) {
        if (BtnSound) source->PlayOneShot(BtnSound);
    }
}
