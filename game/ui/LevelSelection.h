#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// The level picker: the buttons up to the saved unlocked level can be
// pressed, the coin balance is shown, and a chosen level starts the gameplay
// scene with that mission.
class LevelSelection : public engine::Component {
  public:
    // Scene values, in this order.
    engine::Ref<media::AudioSource> Source;
    media::AudioClipRef BtnSound;
    engine::Ref<ui::Text> CoinsText;
    std::vector<engine::Ref<ui::Button>> Levels;  // one per level, in level order

    void UnlockLevels();
    // Saves the mission to play ("Activity") and loads the gameplay scene.
    void SelectLevel(int Index);
    void BackToMainMenu();
    // The panel's own click, straight on its source: the music manager's
    // "CanPlaySounds" does not apply here.
    void BtnClickSound();

  protected:
    void OnCreate() override;

  private:
    void LoadThroughLoadingScreen(const std::string& sceneName);

    bool sceneChangeRequested_ = false;
};
