#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

// Puts a zone's action on the HUD's one action button: the zone entered last
// owns the button, and pressing it hides the button and fires the action.
class ButtonAssignEvent : public engine::Component {
  public:
    // Raised on the scene's signals to fetch the HUD's action button: the
    // registered HUD puts its button in `button`; none leaves it empty.
    struct ActionButtonWanted {
        mutable engine::Ref<ui::Button> button;
    };
    // The HUD's action button as that look-up answers it, or none.
    static ui::Button* HudActionButton(engine::Engine& engine);

    std::string BtnImage;  // sprite; empty leaves the button's picture alone
    engine::SceneEvent Button_OnClick;
    engine::Ref<ui::Button> ActionBtn;

    void AssignEvent();
    void PerformFunctionality();
};
