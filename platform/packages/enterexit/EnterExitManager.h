#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace packages {

class EnterExitPlayer;
class EnterExitVehicle;

// Puts the player into vehicles and takes him out. Getting in hides the
// player's object (it is not parented to the vehicle: a vehicle that is
// wrecked or pooled must not take him with it), hands the vehicle to the
// player (its AI status 3) and switches its follow camera on; while he sits
// inside, his object is kept at the seat, so he is where the vehicle is.
// Getting out puts him beside the vehicle, upright with its heading, and
// leaves it empty with the engine running (status 1). A vehicle switched off
// or destroyed with him inside lets him out where it was.
class EnterExitManager : public engine::Component {
  public:
    // The player the package serves; when none is set it is the first
    // EnterExitPlayer found when the manager starts.
    engine::Ref<EnterExitPlayer> player;
    // A key that runs the interaction; none by default, the scene binds one.
    std::string interactKey;

    EnterExitPlayer* activePlayer() const;
    // In when he is on foot and has a target vehicle, else out. A game that
    // wants more around it overrides this and calls GetIn and GetOut.
    virtual void Interact();
    bool GetIn(EnterExitVehicle& vehicle);
    bool GetOut();

    engine::Event<EnterExitPlayer&, EnterExitVehicle&> onPlayerEntered;
    engine::Event<EnterExitPlayer&, EnterExitVehicle&> onPlayerExited;

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;

  private:
    void Release(EnterExitPlayer& p, glm::vec3 at, float yaw);
    bool inside_ = false;
    glm::vec3 lastSeat_{0.f};
    float lastYaw_ = 0.f;
};

}  // namespace packages
