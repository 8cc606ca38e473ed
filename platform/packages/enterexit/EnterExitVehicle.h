#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace packages {

class CarCamera;

// A vehicle the player can get into: where he sits, where he steps out, and
// the camera that follows it while he drives. CameraHeight and
// CameraDistance are the scene's wishes for that camera on this vehicle.
class EnterExitVehicle : public engine::Component {
  public:
    engine::Ref<CarCamera> followCamera;
    engine::Ref<engine::GameObject> seat;
    engine::Ref<engine::GameObject> exitPoint;  // beside the driver's door
    float CameraHeight = 2.5f;
    float CameraDistance = 6.5f;

    engine::GameObject* driver() const { return driver_.get(); }
    bool occupied() const { return driver_.get() != nullptr; }
    // Where the driver sits and where he gets out, in the world.
    glm::vec3 SeatPosition() const;
    glm::vec3 ExitPosition() const;

  private:
    friend class EnterExitManager;
    engine::Ref<engine::GameObject> driver_;
};

}  // namespace packages
