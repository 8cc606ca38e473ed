/*
 * Hands the virtual axes and keys to the ThirdPersonController each frame; the controller keeps
 * the move input for its own fixed steps.
 */
#include "platform/packages/character/ShooterMeleeInput.h"

#include "platform/engine/Engine.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/ThirdPersonController.h"

namespace packages {

void ShooterMeleeInput::OnFrame() {
    auto* controller = GetComponent<ThirdPersonController>();
    if (!controller || !controller->isActiveAndEnabled()) return;
    engine::Engine& e = gameObject().engine();
    const VirtualAxes& axes = e.Service<VirtualAxes>();
    const VirtualKeys& keys = e.Service<VirtualKeys>();
    controller->SetMoveInput({axes.GetAxis(horizontalAxis), axes.GetAxis(verticalAxis)},
                             keys.GetKey(runKey));
    if (keys.GetKeyDown(jumpKey)) controller->Jump();
    if (keys.GetKeyDown(attackKey)) controller->Attack();
    // Shooting reads the held key, so fire repeats at the controller's shootInterval, while a jump
    // or swing needs a fresh press.
    if (keys.GetKey(shootKey)) controller->Shoot();
}

void ShooterMeleeInput::OnDisable() {
    // The controller remembers its last input and would walk on without this.
    if (auto* controller = GetComponent<ThirdPersonController>())
        controller->SetMoveInput({0.f, 0.f});
}

}  // namespace packages
