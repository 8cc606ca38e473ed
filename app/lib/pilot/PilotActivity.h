#pragma once

#include <string>
#include <utility>

namespace engine {
class GameObject;
}

namespace app {

// One thing the pilot does for a scenario verb (a walk, a drive, an attack),
// driven a frame at a time until it is done. The pilot has one at a time; a
// verb that starts another drops the one under way where it stands.
class PilotActivity {
  public:
    virtual ~PilotActivity() = default;

    // When the verb asks for it. False (with a line saying why) when there is
    // nothing to do: the pilot then carries on with what it was doing.
    virtual bool Start(engine::GameObject* player) = 0;
    // Each frame the player is there, before the components read their input.
    virtual void Step(engine::GameObject& player) = 0;
    bool Done() const { return done_; }
    // A walk, a drive or a go-to that got where it was going.
    bool Arrived() const { return arrived_; }
    // Why one that is done did not get there; empty when it did.
    const std::string& whyNot() const { return whyNot_; }
    // The player is where it takes him, while it still has work to do there
    // (a car rolling on into the volume it drove into).
    virtual bool ThereAlready(engine::GameObject& /*player*/) const { return false; }
    // Once the pilot has let go of the controls for it.
    virtual void Finish() {}

  protected:
    // The activity has done its work (or found it cannot): the pilot lets go.
    void End() { done_ = true; }
    // The player is where it was taking him.
    void Arrive() {
        arrived_ = true;
        End();
    }
    // It ends short of where it was taking him.
    void GiveUp(std::string why) {
        whyNot_ = std::move(why);
        End();
    }

  private:
    bool done_ = false;
    bool arrived_ = false;
    std::string whyNot_;
};

}  // namespace app
