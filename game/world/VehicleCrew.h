#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/PoolManager.h"
#include "game/world/CameraViewSetting.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"

// What cars and bikes share: the spot beside the vehicle, the seat, and the
// AI driver or rider on it, taken from its pool when the vehicle drives on
// its own and thrown out when the player takes the vehicle.
class VehicleCrew : public engine::Component {
  public:
    // Raised on the scene's signals when the driver is thrown out, a crime of
    // `alert` points for the wanted level.
    struct DriverThrownOut {
        float alert;
    };

    engine::Ref<engine::GameObject> handleTrigger;
    engine::Ref<engine::GameObject> sitPoint;
    engine::Ref<engine::GameObject> driver;
    std::vector<media::AudioClipRef> deathSoundClips;
    CameraViewSetting cameraViewSetting;

  protected:
    VehicleCrew(PoolManager::PoolKey key, const char* who) : key_(key), who_(who) {}
    void Seat();
    void ThrowOut(bool isDestroyed);
    void ScheduleReturn(float Delay);

  private:
    PoolManager::PoolKey key_;
    const char* who_;
    std::uint64_t returns_ = 0;
};
