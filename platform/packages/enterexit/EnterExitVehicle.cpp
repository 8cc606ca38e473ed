#include "platform/packages/enterexit/EnterExitVehicle.h"

#include "platform/engine/GameObject.h"

namespace packages {

glm::vec3 EnterExitVehicle::SeatPosition() const {
    if (engine::GameObject* s = seat.get()) return s->transform().position();
    return transform().TransformPoint({0.f, 0.6f, 0.f});
}

glm::vec3 EnterExitVehicle::ExitPosition() const {
    if (engine::GameObject* e = exitPoint.get()) return e->transform().position();
    // Two metres out on the left, at the vehicle's feet.
    return transform().TransformPoint({-2.f, 0.f, 0.f});
}

}  // namespace packages
