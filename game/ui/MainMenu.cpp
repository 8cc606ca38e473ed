/*
 * Prepares the menu at its start: the device grade becomes a saved graphics tier, the saved sound
 * choice is applied, and the SDK is either initialised or asked for a banner. From then on the
 * buttons drive it; they play a click and then change scene through the loading screen or open an
 * outside page. The quality adjuster, SDK, music manager and loading screen are looked up when
 * needed, and the menu goes on without any that is absent.
 */
#include "game/ui/MainMenu.h"

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/Loading.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioListener.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdSize.h"
#include "platform/vendors/max/BannerPosition.h"
#include "sdk/Tallyra.h"
#include "sdk/device/QualityAdjuster.h"

void MainMenu::OnStart() {
    SaveQualityTier();
    // The saved choice is the player's: a muted game stays muted next time.
    SetAudio(GameData::Audio() != 1);
    StartAdSide();
}

void MainMenu::SaveQualityTier() {
    QualityAdjuster* adjuster = QualityAdjuster::Instance();
    // Without an adjuster the device has no grade, which keeps the tier saved
    // before.
    const QualityAdjuster::DeviceQualityLevel level =
        adjuster ? adjuster->getDeviceQuality() : QualityAdjuster::DeviceQualityLevel::UnDefined;
    // Five grades fold into three tiers: Poor and Low give 0, Medium gives 1, High and UltraHigh
    // give 2. UnDefined writes nothing.
    switch (level) {
        case QualityAdjuster::DeviceQualityLevel::Poor:
        case QualityAdjuster::DeviceQualityLevel::Low:
            GameData::SetQualitySettings(0);
            break;
        case QualityAdjuster::DeviceQualityLevel::Medium:
            GameData::SetQualitySettings(1);
            break;
        case QualityAdjuster::DeviceQualityLevel::High:
        case QualityAdjuster::DeviceQualityLevel::UltraHigh:
            GameData::SetQualitySettings(2);
            break;
        case QualityAdjuster::DeviceQualityLevel::UnDefined:
            break;
    }
}

void MainMenu::StartAdSide() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;  // a game without the SDK shows no ads
    // A banner is requested only from an SDK whose ad side is already up. Otherwise initialisation
    // starts with the same top-right placement, and this method does not come back to ask for the
    // banner.
    if (sdk->getAdsSDKInitialized()) {
        sdk->ShowBanner(Tallyra::Placeholders::Menu, "Main_Menu_Banner",
                        vendors::admob::AdSize::Banner(), vendors::admob::AdPosition::TopRight,
                        vendors::max::BannerPosition::TopRight, false);
    } else {
        sdk->initTallyra(vendors::admob::AdPosition::TopRight,
                         vendors::max::BannerPosition::TopRight, false);
    }
}

void MainMenu::BtnClickSound() {
    // Without a music manager the button is silent but still does its work.
    if (BGMusicManager* music = BGMusicManager::Instance.get()) music->PlayButtonSound();
}

void MainMenu::LoadThroughLoadingScreen(const std::string& sceneName) {
    if (sceneChangeRequested_) {
        // A second tap while the first load runs would start a second,
        // overlapping load of its own.
        engine::Log::Debug("MainMenu: a scene change is already under way; " + sceneName +
                           " is not loaded");
        return;
    }
    Loading* loading = Loading::Instance();
    if (!loading) {
        engine::Log::Error("MainMenu: there is no loading screen to load " + sceneName);
        return;
    }
    // Raised after the look-up, so a missing loading screen does not lock the menu's buttons.
    // Nothing in this class lowers it again.
    sceneChangeRequested_ = true;
    loading->StartRoutine(loading->Laod(sceneName));
}

void MainMenu::Play() {
    BtnClickSound();
    LoadThroughLoadingScreen("GamePlay");
}

void MainMenu::CharacterSelection() {
    BtnClickSound();
    LoadThroughLoadingScreen("CharacterSelection");
}

// The page name serves only the log message; an address the scene left empty is reported and never
// reaches the platform.
void MainMenu::Open(const std::string& url, const char* page) {
    if (url.empty()) {
        engine::Log::Error(std::string("MainMenu: the ") + page + " address is not set");
        return;
    }
    gameObject().engine().app().OpenURL(url);
}

void MainMenu::RateUs() {
    BtnClickSound();
    Open(RateUsURL, "store page");
}

void MainMenu::PrivacyPolicy() {
    BtnClickSound();
    Open(PrivacyPolicyURL, "privacy policy");
}

void MainMenu::MoreGames() {
    BtnClickSound();
    Open(MoreGamesURL, "more games");
}

void MainMenu::SetVolume() {}

// Keeps the saved value, the master volume and the two buttons in step. The visible button is the
// one for the opposite state, so SoundOffBtn shows while the sound is on. Either button may be
// absent; the value and the volume are set all the same.
void MainMenu::SetAudio(bool status) {
    if (status) {
        GameData::SetAudio(0);
        media::AudioListener::SetVolume(1.f);
        if (SoundOnBtn) SoundOnBtn->SetActive(false);
        if (SoundOffBtn) SoundOffBtn->SetActive(true);
    } else {
        if (SoundOnBtn) SoundOnBtn->SetActive(true);
        if (SoundOffBtn) SoundOffBtn->SetActive(false);
        GameData::SetAudio(1);
        media::AudioListener::SetVolume(0.f);
    }
}
