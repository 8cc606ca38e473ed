#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// A gun lying in the city, as the player's generic action sees it: standing
// in it makes it the action the HUD gives the gun through, and its action
// event asks the HUD (free, or an offer when WithAd is set).
class GunPickUp : public engine::Component {
  public:
    bool WithAd = false;
    std::string Tag = "Player";
    std::string Weapon;
    // What taking it does: the scene gives the weapon here.
    engine::SceneEvent OnPickUp;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;
    // The action's animation has played this many times.
    int actionsPlayed() const { return actionsPlayed_; }

  private:
    void Give();
    int actionsPlayed_ = 0;
};
