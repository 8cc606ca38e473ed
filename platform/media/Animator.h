#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace media {

// What an animator controller provides: its parameters and, per layer, its
// states. A scene gives one to an animator so that a slip of the tongue in
// code (a parameter or state the controller does not have) is logged instead
// of passing silently.
struct AnimatorController {
    std::set<std::string> floats, bools, ints, triggers;
    std::map<int, std::set<std::string>> states;  // by layer
};

// Animation state of a character: parameters by name and the state each
// layer plays, with the game time it started. Nothing is posed; the state is
// there to be read. A disabled animator keeps its values but its states'
// clocks stand still.
class Animator : public engine::Component {
  public:
    void SetController(AnimatorController controller);
    bool hasController() const { return hasController_; }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Set until a state consumes it with ResetTrigger (or a Play).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;

    // Plays the state on the layer from normalizedTime (0 = its start).
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0.f);
    // The state the layer plays, empty when it plays none.
    std::string currentState(int layer = 0) const;
    // Seconds of game time the layer's state has played while enabled.
    float stateTime(int layer = 0) const;
    struct PlayRecord {
        std::string state;
        int layer;
        float normalizedTime;
        long long frame;
    };
    const std::vector<PlayRecord>& plays() const { return plays_; }

    // A character gone limp: the animator stops and every rigid body below
    // the object falls and tumbles freely, its colliders on. Off puts it back
    // under the animator: its bodies kinematic and upright, colliders on.
    static void SetRagdoll(engine::GameObject& root, bool on);
    static bool IsRagdoll(const engine::GameObject& root);

  protected:
    void OnFrame() override;

  private:
    bool Declared(const std::set<std::string>& names, const std::string& name,
                  const char* kind) const;
    struct Layer {
        std::string state;
        float time = 0.f;
    };
    AnimatorController controller_;
    bool hasController_ = false;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::set<std::string> triggers_;
    std::map<int, Layer> layers_;
    std::vector<PlayRecord> plays_;
    mutable std::set<std::string> warned_;
};

}  // namespace media
