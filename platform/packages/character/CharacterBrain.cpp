/*
 * Drives a character as a state machine stepped once per frame. OnFrame first advances a
 * straight-line walk, then calls Chase when there is a target to fight and Stroll otherwise. Both
 * set off through Go, which uses the NavAgent when a nav mesh exists and the direct_ fields when
 * not, so the character counts as moving while either is under way. Health events enter and leave
 * Dead through Die and StandUp, and OnFrame does nothing in that state.
 */
#include "platform/packages/character/CharacterBrain.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/Health.h"
#include "platform/packages/PackageRandom.h"
#include "platform/packages/character/CharacterCombat.h"
#include "platform/packages/character/WaypointArea.h"

namespace packages {

namespace {
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

void CharacterBrain::OnCreate() {
    if (!GetComponent<nav::NavAgent>()) gameObject().AddComponent<nav::NavAgent>();
}

nav::NavAgent* CharacterBrain::Agent() {
    return GetComponent<nav::NavAgent>();
}

void CharacterBrain::SetWaypointArea(WaypointArea* area) {
    area_ = area;
    // Idle makes the next Stroll pick from the new area without waiting; a chase, an attack or
    // death is not disturbed.
    if (state_ == State::Walking || state_ == State::Waiting) state_ = State::Idle;
}

void CharacterBrain::SetCurrentTarget(engine::GameObject* target) {
    target_ = target;
    // Makes the next Chase ask for a path to the new target at once, even when the state is
    // already Chasing.
    nextRepath_ = 0;
    if (!target && (state_ == State::Chasing || state_ == State::Attacking)) {
        if (auto* agent = Agent()) agent->ResetPath();
        state_ = State::Idle;
    }
}

void CharacterBrain::OnEnable() {
    if (Health* h = GetComponent<Health>()) {
        engine::Ref<CharacterBrain> self(this);
        deathToken_ = h->onDeath.Subscribe([self] {
            if (self) self->Die();
        });
        reviveToken_ = h->onRevive.Subscribe([self] {
            if (self) self->StandUp();
        });
        // A death from before the subscription raises no event here, so the health is checked
        // directly.
        if (h->isDead()) {
            Die();
            return;
        }
    }
    StandUp();
}

void CharacterBrain::OnDisable() {
    if (Health* h = GetComponent<Health>()) {
        h->onDeath.Unsubscribe(deathToken_);
        h->onRevive.Unsubscribe(reviveToken_);
    }
    if (auto* agent = Agent()) agent->ResetPath();
    direct_ = false;
    // Dead survives being disabled; OnEnable decides again from the health.
    if (state_ != State::Dead) state_ = State::Idle;
}

void CharacterBrain::Die() {
    state_ = State::Dead;
    direct_ = false;
    if (auto* agent = Agent()) agent->ResetPath();
    if (ragdollOnDeath) media::Animator::SetRagdoll(gameObject(), true);
}

void CharacterBrain::StandUp() {
    if (media::Animator::IsRagdoll(gameObject())) media::Animator::SetRagdoll(gameObject(), false);
    // Whatever the limp body did to its pose, it stands upright again.
    const glm::vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({0.f, e.y, 0.f});
    state_ = State::Idle;
    waitUntil_ = 0;
}

bool CharacterBrain::Go(glm::vec3 goal, float speed) {
    nav::NavAgent* agent = Agent();
    lastGoal_ = goal;
    if (agent && gameObject().engine().Service<nav::NavMeshService>().hasMesh()) {
        agent->speed = speed;
        direct_ = false;
        if (agent->SetDestination(goal)) return true;
        // Knocked off the mesh (a fall, a shove): back onto the nearest
        // walkable point, then try again.
        return agent->Warp(transform().position()) && agent->SetDestination(goal);
    }
    // No mesh in this scene: straight there over flat ground.
    direct_ = true;
    directGoal_ = goal;
    directSpeed_ = speed;
    return true;
}

void CharacterBrain::StepDirect(float dt) {
    if (!direct_) return;
    engine::Transform& t = transform();
    glm::vec3 to = directGoal_ - t.position();
    to.y = 0.f;
    const float d = glm::length(to);
    const float step = directSpeed_ * dt;
    // Arrives when the next step would reach or pass the goal, and avoids dividing by a distance
    // near zero. At 1.4 m/s and a dt of 0.5 the step is 0.7 m: from 7 m away it covers a tenth of
    // the way, from 0.6 m it lands on the goal.
    if (d <= step || d < 1e-4f) {
        t.SetPosition({directGoal_.x, t.position().y, directGoal_.z});
        direct_ = false;
        return;
    }
    t.SetPosition(t.position() + to * (step / d));
    t.SetEulerAngles({0.f, glm::degrees(std::atan2(to.x, to.z)), 0.f});
}

void CharacterBrain::OnFrame() {
    if (state_ == State::Dead) return;
    engine::Engine& e = gameObject().engine();
    const double now = e.Time().gameTime();
    StepDirect(static_cast<float>(e.Time().deltaTime()));
    engine::GameObject* target = target_.get();
    if (target && kind != Kind::Pedestrian && target->activeInHierarchy()) {
        Health* th = CharacterCombat::HealthOf(*target);
        // A target without health can still be chased. A dead one stays in target_, so the chase
        // resumes if it revives.
        if (!th || !th->isDead()) {
            Chase(*target, now);
            return;
        }
    }
    if (state_ == State::Chasing || state_ == State::Attacking) {
        if (auto* agent = Agent()) agent->ResetPath();
        direct_ = false;
        state_ = State::Idle;
    }
    Stroll(now);
}

void CharacterBrain::Stroll(double now) {
    WaypointArea* area = area_.get();
    nav::NavAgent* agent = Agent();
    const bool moving = direct_ || (agent && agent->hasPath());
    if (state_ == State::Walking) {
        // Arrival shows as no path being left. A character arriving at game time 10 with the
        // default wait of 2 picks its next waypoint at 12.
        if (moving) return;
        state_ = State::Waiting;
        waitUntil_ = now + waypointWait;
        return;
    }
    if (state_ == State::Waiting && now + 1e-6 < waitUntil_) return;
    if (!area || area->empty()) {
        state_ = State::Idle;
        return;
    }
    engine::Random& rng = PackageRandom::Of(gameObject().engine());
    const glm::vec3 goal = *rng.Pick(area->waypoints);
    state_ = Go(goal, walkSpeed) ? State::Walking : State::Waiting;
    // A failed start waits too, so an unreachable waypoint doesn't cause a new attempt every
    // frame.
    if (state_ == State::Waiting) waitUntil_ = now + waypointWait;
}

void CharacterBrain::Chase(engine::GameObject& target, double now) {
    engine::Transform& t = transform();
    const glm::vec3 at = target.transform().position();
    const float d = Flat(t.position(), at);
    nav::NavAgent* agent = Agent();
    if (d > Range()) {
        // A new path is requested on entering the chase, when repathInterval has passed, or once
        // the target is over 2 m from the last goal; otherwise the current one is kept.
        if (state_ != State::Chasing || now + 1e-6 >= nextRepath_ || Flat(lastGoal_, at) > 2.f) {
            Go(at, chaseSpeed);
            nextRepath_ = now + repathInterval;
        }
        state_ = State::Chasing;
        return;
    }
    if (state_ != State::Attacking) {
        if (agent) agent->ResetPath();
        direct_ = false;
        state_ = State::Attacking;
    }
    glm::vec3 to = at - t.position();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) {
        t.SetEulerAngles({0.f, glm::degrees(std::atan2(to.x, to.z)), 0.f});
    }
    // Leaving range doesn't reset nextAttack_, so a target stepping in and out isn't hit any
    // faster.
    if (now + 1e-6 < nextAttack_) return;
    nextAttack_ = now + attackInterval;
    bool landed = false;
    if (kind == Kind::Melee) {
        if (Health* h = CharacterCombat::HealthOf(target); h && !h->isDead()) {
            Damage dmg;
            dmg.damageValue = attackDamage;
            dmg.sender = &gameObject();
            dmg.hitPoint = at;
            dmg.damageType = "melee";
            h->TakeDamage(dmg);
            landed = true;
        }
    } else {
        engine::Random& rng = PackageRandom::Of(gameObject().engine());
        // The dice decide whether the aim was true; the ray decides whether
        // anything stood in between.
        if (rng.Value() <= hitChance) {
            const glm::vec3 aim =
                at + glm::vec3(0, 1.2f, 0) - (t.position() + glm::vec3(0, 1.2f, 0));
            Health* h = CharacterCombat::Shoot(gameObject(), aim, shootRange * 1.5f, attackDamage,
                                               attackMask);
            // A shot stopped by another character's collider can hurt that character but is
            // reported as not landed.
            landed = h && h == CharacterCombat::HealthOf(target);
        }
    }
    onAttack.Invoke(landed);
}

}  // namespace packages
