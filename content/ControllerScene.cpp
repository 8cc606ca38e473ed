/*
 * Creates the objects of a gameplay session that do not belong to the city itself: the game
 * manager, the player, the cameras, the music and effect sources, and the quality settings. The
 * builder makes the objects first and then joins them, giving the manager its player and cameras
 * and routing the player's damage and death events back to it. Only then does the city add its own
 * parts to the finished player. Creation order matters, as the manager has to wake before the
 * player's health does.
 */
#include <string>

#include "content/AudioClips.h"
#include "content/CityScene.h"
#include "content/SceneValues.h"
#include "content/Scenes.h"
#include "game/BGMusicManager.h"
#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/QualitySettingsManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraBrain.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/Health.h"

namespace content {
namespace {

// Each source gets its own child object, so volume and looping can be set separately. None plays
// by itself; a clip sounds only when code starts it.
media::AudioSource* AddSource(engine::Engine& engine, engine::GameObject* parent, const char* name,
                              float volume, bool loop) {
    auto* source = engine.CreateObject(name, parent)->AddComponent<media::AudioSource>();
    source->SetVolume(volume);
    source->SetLoop(loop);
    source->SetPlayOnAwake(false);
    return source;
}

// Only the timer and the background music loop; the effect and damage sources play a clip once.
// The effect sources share one volume, the music has its own. The clip lists keep the order of
// their value tables, so an index into a table also fits the list.
void BuildMusic(engine::Engine& engine) {
    engine::GameObject* root = engine.CreateObject("BGMusicManager");
    auto* music = root->AddComponent<BGMusicManager>();
    music->SfxAudioSource = AddSource(engine, root, "SfxAudioSource", values::kSfxVolume, false);
    music->SfxAudioSourceLoud =
        AddSource(engine, root, "SfxAudioSourceLoud", values::kSfxVolume, false);
    music->DamageAudioSource =
        AddSource(engine, root, "DamageAudioSource", values::kSfxVolume, false);
    music->SfxTimerSource = AddSource(engine, root, "SfxTimerSource", values::kSfxVolume, true);
    music->BgAudioSource = AddSource(engine, root, "BgAudioSource", values::kMusicVolume, true);
    music->ButtonClip = Clip(values::kButtonClip);
    music->BGClip = Clip(values::kBGClip);
    music->BGChangeClip = Clip(values::kBGChangeClip);
    music->coinAudio = Clip(values::kCoinClip);
    for (auto name : values::kCarBGClips) music->CarBGClip.push_back(Clip(name));
    for (auto name : values::kMaleHurtClips) music->MaleHurtClip.push_back(Clip(name));
    for (auto name : values::kFemaleHurtClips) music->FeMaleHurtClip.push_back(Clip(name));
}

}  // namespace

// The player, the cameras and the managers of a gameplay session, added to
// the gameplay scene while it loads.
void BuildController(engine::Engine& engine) {
    // The manager comes first so it wakes before the player: it sets the
    // player's maximum health, and the health fills up to that maximum when it
    // wakes. In the other order the player would start on the package's
    // default health out of the easy-mode maximum.
    engine::GameObject* managerObject = engine.CreateObject("GameManager");
    auto* manager = managerObject->AddComponent<GameManager>();

    engine::GameObject* player = engine.CreateObject("Player");
    player->SetTag("Player");
    auto* health = player->AddComponent<packages::Health>();

    engine::GameObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<media::Camera>();
    camera->SetFieldOfView(values::kMainCameraFieldOfView);
    cameraObject->AddComponent<media::AudioListener>();
    auto* brain = cameraObject->AddComponent<media::CameraBrain>();

    engine::GameObject* rig = engine.CreateObject("CameraRig");
    // Both virtual cameras hang under the rig, not under the player, and track him through follow
    // and lookAt. This one sits 6 behind and 2.5 above him and looks at a point 1.5 above his
    // origin, not at his feet.
    auto* onFoot = engine.CreateObject("OnFootCamera", rig)->AddComponent<media::VirtualCamera>();
    onFoot->follow = player;
    onFoot->lookAt = player;
    onFoot->followOffset = glm::vec3(0.f, 2.5f, -6.f);
    onFoot->aimOffset = glm::vec3(0.f, 1.5f, 0.f);
    onFoot->priority = 20;
    // The aim camera moves in to 2.5 behind and 0.6 to the side, so the player's body does not
    // cover the middle of the view, and narrows the field of view to 45. Its priority of 10 ranks
    // below the on-foot camera's 20.
    auto* aim = engine.CreateObject("AimCamera", rig)->AddComponent<media::VirtualCamera>();
    aim->follow = player;
    aim->lookAt = player;
    aim->followOffset = glm::vec3(0.6f, 1.8f, -2.5f);
    aim->aimOffset = glm::vec3(0.f, 1.6f, 0.f);
    aim->priority = 10;
    aim->fieldOfView = 45.f;

    // Assign replaces whatever the list held, so these distances do not add to any defaults.
    manager->CameraFarAccordingTosettings.assign(values::kCameraFar.begin(),
                                                 values::kCameraFar.end());
    manager->VirtualCameras = {onFoot, aim};
    manager->Player = player;
    manager->MainCamera = camera;
    manager->BrainCamera = brain;

    engine::Ref<GameManager> managerRef = manager;
    // The player and the manager are separate objects, so neither is sure to outlive the other.
    // The handlers therefore test the Ref on each event instead of keeping the raw pointer.
    health->OnReceiveDamage.Add([managerRef] {
        if (GameManager* m = managerRef.get()) m->OnPlayerReceiveDamage();
    });
    // The death clip is looked up once, here, and kept in the handler, so a death needs no lookup.
    health->OnDead.Add([managerRef, clip = Clip(values::kPlayerDeathClip)] {
        if (GameManager* m = managerRef.get()) m->OnPlayerDead(clip);
    });

    BuildMusic(engine);
    // Comes after the player has its tag, health and event handlers, since the city adds its
    // walking, fighting and driving parts to this same object.
    BuildCityController(engine, player);

    auto* quality =
        engine.CreateObject("QualitySettingsManager")->AddComponent<QualitySettingsManager>();
    quality->lowRamThreshold = values::kLowRamThresholdMB;
    quality->mediumRamThreshold = values::kMediumRamThresholdMB;
}

}  // namespace content
