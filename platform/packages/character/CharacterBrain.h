#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {
class GameObject;
}
namespace nav {
class NavAgent;
}

namespace packages {

class WaypointArea;

// The mind of a character that is not the player. A pedestrian strolls from
// waypoint to waypoint of its area, pausing at each. A melee or shooter unit
// with a current target chases it along the nav mesh and, once in range,
// strikes or fires at it at its own pace, shots needing a clear line; with no
// target it strolls its area like anyone else. Enabled is switched on; a
// dead character (its health at 0) stops and goes limp.
class CharacterBrain : public engine::Component {
  public:
    enum class Kind { Pedestrian, Melee, Shooter };
    enum class State { Idle, Walking, Waiting, Chasing, Attacking, Dead };

    Kind kind = Kind::Pedestrian;
    float walkSpeed = 1.4f;  // metres per second
    float chaseSpeed = 4.5f;
    float meleeRange = 1.5f;  // metres
    float shootRange = 15.f;
    float attackDamage = 10.f;
    float attackInterval = 1.f;  // seconds of game time
    float hitChance = 0.7f;      // of a shot that has a clear line
    float waypointWait = 2.f;    // seconds at each waypoint
    float repathInterval = 0.5f;
    physics::LayerMask attackMask = physics::kAllLayers;
    bool ragdollOnDeath = true;

    void SetWaypointArea(WaypointArea* area);
    WaypointArea* waypointArea() const { return area_.get(); }
    void SetCurrentTarget(engine::GameObject* target);
    engine::GameObject* currentTarget() const { return target_.get(); }
    void RemoveCurrentTarget() { SetCurrentTarget(nullptr); }

    State state() const { return state_; }
    // Raised on each strike or shot; true when it landed.
    engine::Event<bool> onAttack;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    nav::NavAgent* Agent();
    void Die();
    void StandUp();
    void Stroll(double now);
    void Chase(engine::GameObject& target, double now);
    bool Go(glm::vec3 goal, float speed);
    void StepDirect(float dt);
    float Range() const { return kind == Kind::Shooter ? shootRange : meleeRange; }

    engine::Ref<WaypointArea> area_;
    engine::Ref<engine::GameObject> target_;
    State state_ = State::Idle;
    double waitUntil_ = 0;
    double nextRepath_ = 0;
    double nextAttack_ = 0;
    glm::vec3 lastGoal_{0.f};
    bool direct_ = false;  // walking straight: there is no nav mesh
    glm::vec3 directGoal_{0.f};
    float directSpeed_ = 0.f;
    std::uint64_t deathToken_ = 0;
    std::uint64_t reviveToken_ = 0;
};

}  // namespace packages
