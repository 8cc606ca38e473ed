#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Shows the rate-us variant that fits the screen and the configured dialog
// type each time the rate-us dialog is opened.
class RateUsOrientationManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> LandscapeDialogType1;
    engine::Ref<engine::GameObject> PortraitDialogType1;
    engine::Ref<engine::GameObject> LandscapeDialogType2;
    engine::Ref<engine::GameObject> PortraitDialogType2;

  protected:
    void OnEnable() override;
};
