#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace ui {

// A tappable control. Scenes bind calls to onClick; code subscribes to
// clicked. Input (a scenario tap, a test) arrives through Click().
class Button : public engine::Component {
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // A tap. It reaches the listeners only when the button could really be
    // tapped: interactable, enabled, on an active object, and under no
    // enabled canvas group that has interaction switched off. Returns
    // whether it fired.
    bool Click();
    bool CanClick() const;

    engine::SceneEvent onClick;
    engine::Event<> clicked;

  private:
    bool interactable_ = true;
};

}  // namespace ui
