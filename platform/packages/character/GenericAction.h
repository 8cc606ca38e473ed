#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/packages/character/GenericActionTrigger.h"

namespace packages {

// The player's side of generic actions: it knows the trigger he stands in,
// and the action key (or code) runs that trigger's action.
class GenericAction : public engine::Component {
  public:
    std::string actionKey = "Action";

    GenericActionTrigger* currentTrigger() const { return current_.get(); }
    void SetCurrentTrigger(GenericActionTrigger* trigger) { current_ = trigger; }
    // Fires the current trigger's action events; false without one.
    bool FireCurrentAction();
    // Plays the current trigger's animation on the player's animator.
    bool PlayActionAnimation();
    int actionsDone() const { return actions_; }

  protected:
    void OnFrame() override;

  private:
    engine::Ref<GenericActionTrigger> current_;
    int actions_ = 0;
};

}  // namespace packages
