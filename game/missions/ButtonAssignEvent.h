#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

// Puts a zone's action on the HUD's one action button: the zone entered last
// owns the button, and pressing it hides the button and fires the action.
class ButtonAssignEvent : public engine::Component {
  public:
    std::string BtnImage;  // sprite; empty leaves the button's picture alone
    engine::SceneEvent Button_OnClick;
    engine::Ref<ui::Button> ActionBtn;

    void AssignEvent();
    void PerformFunctionality();
};
