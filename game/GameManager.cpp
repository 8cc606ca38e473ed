/*
 * Registers itself and sets the player's health on creation, then picks a camera distance on
 * start. Both the saved tier and later quality levels pass through SetFarFromEntry, which checks
 * the index before setFar applies the distance to the virtual cameras. Sound requests are
 * forwarded to BGMusicManager when one is registered and dropped otherwise.
 */
#include "game/GameManager.h"

#include <string>
#include <utility>

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/packages/Health.h"

using engine::Log;

GameManager* GameManager::Instance() {
    return engine::FindInstance(instance);
}

void GameManager::OnCreate() {
    engine::ClaimInstance(instance, this);
    engine::GameObject* player = Player.get();
    // A missing player and a player without Health both end as null, so one test covers them.
    packages::Health* health = player ? player->GetComponent<packages::Health>() : nullptr;
    if (!health) {
        Log::Debug("GameManager: no player health to set");
        return;
    }
    // EasyMode is read once here; a remote value that arrives later does not change this player's
    // maximum.
    health->SetMaxHealth(RemoteValues::EasyMode ? 1000.f : 250.f);
}

void GameManager::OnStart() {
    // The saved tier is used as a zero-based index as it stands, unlike the quality level below,
    // which is shifted by one.
    SetFarFromEntry(GameData::QualitySettings(), "saved quality tier");
}

void GameManager::SetFarFromEntry(int index, const char* reason) {
    // The tier comes from saved data and the level from the SDK; either can
    // point past a list the scene made too short.
    if (index < 0 || index >= static_cast<int>(CameraFarAccordingTosettings.size())) {
        Log::Debug(std::string("GameManager: no camera far entry ") + std::to_string(index) +
                   " for " + reason + " (list has " +
                   std::to_string(CameraFarAccordingTosettings.size()) + "); cameras unchanged");
        return;
    }
    setFar(CameraFarAccordingTosettings[static_cast<std::size_t>(index)]);
}

void GameManager::AdjustcameraFar(QualityAdjuster::DeviceQualityLevel Quality) {
    Log::Debug("111111111");
    using Level = QualityAdjuster::DeviceQualityLevel;
    // Named levels count from one and the list from zero, so a level whose value is 3 reads entry
    // 2. UnDefined has no entry and leaves the cameras as they are.
    switch (Quality) {
        case Level::Poor:
        case Level::Low:
        case Level::Medium:
        case Level::High:
        case Level::UltraHigh:
            SetFarFromEntry(static_cast<int>(Quality) - 1, "quality level");
            break;
        case Level::UnDefined:
            break;
    }
}

void GameManager::setFar(int value) {
    for (auto& camera : VirtualCameras) {
        // Camera references that read as none are skipped, so one missing camera does not keep the
        // others from updating.
        if (media::VirtualCamera* vc = camera.get()) vc->farClipPlane = static_cast<float>(value);
    }
}

void GameManager::OnPlayerReceiveDamage() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) music->PlayMaleDamage();
}

void GameManager::OnPlayerDead(media::AudioClipRef Clip) {
    // Looked up on each call, since the music manager may not exist yet or may have gone with its
    // scene.
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        music->PlaySingleSoundLoudSfx(std::move(Clip), 1.f);
    }
}

void GameManager::ChangeCarBG() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) music->PlayNextCarClip();
}
