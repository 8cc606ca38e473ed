#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsTypes.h"

// A sensor around its object: every frame it finds the police colliders
// within its radius and tells the busted slider when the first one arrives
// (once per collider that enters) and when the last one is gone.
class PoliceVehicleCatch : public engine::Component {
  public:
    // Raised on the scene's signals at the two edges: a police collider newly
    // in range, and the last one gone. The busted slider's manager hears them.
    struct PoliceEntered {};
    struct PoliceLeft {};

    std::vector<std::string> vehicleTags;
    float detectionRadius = 10.f;
    physics::LayerMask PoliceLayer = 0;
    std::set<physics::Collider*> vehiclesInSphere;

    void CheckVehiclesInSphere();

  protected:
    void OnFrame() override;

  private:
    std::vector<physics::Collider*> seen_;
    std::vector<physics::Collider*> near_;  // kept so the frame's query allocates nothing
};
