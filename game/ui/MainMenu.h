#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The "MainMenu" scene's component. On its start it turns the SDK's device
// grade into the saved graphics tier and either starts the SDK's ad side
// (first visit of a run) or asks for the menu banner (every later visit). Its
// buttons start the game, open the character selection, open three outside
// pages and switch the sound on or off.
class MainMenu : public engine::Component {
  public:
    // Scene values.
    engine::Ref<engine::GameObject> SoundOnBtn;   // shown while the sound is off
    engine::Ref<engine::GameObject> SoundOffBtn;  // shown while the sound is on
    // The three outside pages; settings of the app, given by the scene.
    std::string RateUsURL;         // the app's page on the store
    std::string PrivacyPolicyURL;  // the makers' privacy policy
    std::string MoreGamesURL;      // the makers' developer page on the store

    void BtnClickSound();
    // The mission played is the saved "Activity".
    void Play();
    void CharacterSelection();
    void RateUs();
    void PrivacyPolicy();
    void MoreGames();
    void SetVolume();
    // true: sound on ("Audio" 0, master volume 1); false: muted ("Audio" 1,
    // master volume 0). The master volume holds for everything the game plays.
    void SetAudio(bool status);

  protected:
    void OnStart() override;

  private:
    void SaveQualityTier();
    void StartAdSide();
    // Every scene change of the menu goes through the loading screen, one at
    // a time.
    void LoadThroughLoadingScreen(const std::string& sceneName);
    void Open(const std::string& url, const char* page);

    bool sceneChangeRequested_ = false;
};
