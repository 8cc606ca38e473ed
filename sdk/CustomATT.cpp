/*
 * Activates the landscape variant at start for LandscapeLeft alone and portait for the rest,
 * skipping an unset reference.
 */
#include "sdk/CustomATT.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"

void CustomATT::OnStart() {
    const bool left =
        gameObject().engine().device().orientation == engine::Device::Orientation::LandscapeLeft;
    if (auto& variant = left ? landscape : portait) variant->SetActive(true);
}
