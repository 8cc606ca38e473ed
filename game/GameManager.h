#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraBrain.h"
#include "platform/media/VirtualCamera.h"
#include "sdk/device/QualityAdjuster.h"

// The hub of the controller scene: where the world finds the player and the
// cameras. It sets the player's maximum health from easy mode, how far the
// cameras draw from the saved graphics tier and later from the device quality
// level, and routes the player's sounds and the radio button to the music.
class GameManager : public engine::Component {
  public:
    // The registered manager, else the first one in the loaded scenes.
    static GameManager* Instance();

    // Read by graphics tier 0..2 at start and by quality level - 1 (0..4) on
    // quality events, so it needs five entries.
    std::vector<int> CameraFarAccordingTosettings;
    std::vector<engine::Ref<media::VirtualCamera>> VirtualCameras;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<media::Camera> MainCamera;
    engine::Ref<media::CameraBrain> BrainCamera;

    void AdjustcameraFar(QualityAdjuster::DeviceQualityLevel Quality);
    void setFar(int value);
    void OnPlayerReceiveDamage();
    void OnPlayerDead(media::AudioClipRef Clip);
    void ChangeCarBG();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    static inline engine::Ref<GameManager> instance;
    void SetFarFromEntry(int index, const char* reason);
};
