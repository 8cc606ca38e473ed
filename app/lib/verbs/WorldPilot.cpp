/*
 * Plays the player character for scenarios by working the virtual stick and keys, on foot and at
 * the wheel. The public calls mostly just set a mode and its goal; Tick, run from a hook in the
 * Services stage, then hands each frame to the one handler for that mode. Walking follows nav mesh
 * corners towards goal_, while vehicles use their own lane routes or are steered straight. One
 * mode holds at a time, and the handlers share goal_, path_ and victim_, so a new order replaces
 * the old one. A handler ends its work through Idle, which drops the references but leaves the
 * virtual axes alone, so Halt or Stop must clear those.
 */
#include "app/lib/verbs/WorldPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameManager.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/VehicleCrew.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/Health.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/vehicles/AIVehicle.h"

namespace app {

using engine::Log;

namespace {
// Smallest arrival radius for a vehicle in DriveInto: a caller's 2 m becomes 8 m, while 12 m stays
// 12 m.
constexpr float kKerbside = 8.f;  // metres

// The wheel that turns the vehicle towards `goal`, full lock past a
// half-right angle either way.
float WheelTowards(const engine::GameObject& vehicle, glm::vec3 goal) {
    glm::vec3 d = goal - vehicle.transform().position();
    glm::vec3 f = vehicle.transform().forward();
    // Both products use the ground plane only, so height doesn't affect steering.
    float cross = f.z * d.x - f.x * d.z;  // > 0: the goal is to the right
    float dot = f.x * d.x + f.z * d.z;
    // The wheel is twice the angle in radians: a goal 1 m right and 10 m ahead gives about 0.2,
    // and lock is full from 0.5 rad, about 29 degrees. A goal straight behind has an angle of half
    // a turn, not zero, so the vehicle still comes round.
    return std::clamp(std::atan2(cross, dot) * 2.f, -1.f, 1.f);
}

std::string Where(glm::vec3 p) {
    return engine::ToText(std::round(p.x)) + " " + engine::ToText(std::round(p.z));
}
}  // namespace

WorldPilot::WorldPilot(engine::Engine& engine) : engine_(engine) {
    // The hook captures this, so the pilot must stay at its address while the hook is registered;
    // the destructor takes it off.
    hook_ = engine_.AddStageHook(engine::Stage::Services, [this] { Tick(); });
}

WorldPilot::~WorldPilot() {
    engine_.RemoveStageHook(hook_);
}

// Null while there is no game manager or it has no player. Every caller has to test for it.
engine::GameObject* WorldPilot::Player() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->Player.get() : nullptr;
}

// Ends the current order. A pending arrived_ is dropped without being called, so an order that is
// cut short never reports arrival.
void WorldPilot::Idle() {
    mode_ = Mode::Idle;
    victim_.reset();
    place_.reset();
    arrived_ = nullptr;
    if (engine::GameObject* p = Player()) {
        if (auto* c = p->GetComponent<packages::ThirdPersonController>())
            c->SetMoveInput(glm::vec2(0.f));
    }
}

// The second component of xz is world z. Height is left at 0, as steering measures on the ground
// plane.
void WorldPilot::WalkTo(glm::vec2 xz) {
    mode_ = Mode::Walk;
    goal_ = glm::vec3(xz.x, 0.f, xz.y);
    // Zero makes the next tick plan at once instead of waiting out the half second left from an
    // earlier walk.
    nextPath_ = 0;
    path_ = {};
    Log::Debug("Pilot: walking to " + Where(goal_));
}

void WorldPilot::DriveTo(glm::vec2 xz) {
    mode_ = Mode::Drive;
    goal_ = glm::vec3(xz.x, 0.f, xz.y);
    // The route is requested in TickDrive, which also checks that the player sits in a vehicle.
    routeAsked_ = false;
    Log::Debug("Pilot: driving to " + Where(goal_));
}

// Finds the closest living target of the kind asked for. With none, it returns null and distance,
// if given, holds the largest float. Units without Health are skipped, since their death could not
// be seen.
engine::GameObject* WorldPilot::NearestVictim(glm::vec3 at, bool police, float* distance) const {
    float best = std::numeric_limits<float>::max();
    engine::GameObject* found = nullptr;
    for (DestroyGameObject* d : engine_.Objects().FindAll<DestroyGameObject>()) {
        if (police ? !d->PoliceUnit : !d->human) continue;
        auto* hp = d->GetComponent<packages::Health>();
        if (!hp || hp->isDead()) continue;
        float dist = glm::distance(at, d->transform().position());
        if (dist < best) {
            best = dist;
            found = &d->gameObject();
        }
    }
    if (distance) *distance = best;
    return found;
}

// A player in a vehicle is parented below it, so walking up the parents finds the vehicle. Null
// means on foot.
engine::GameObject* WorldPilot::Vehicle(engine::GameObject& player) const {
    for (engine::GameObject* p = player.transform().parent(); p; p = p->transform().parent()) {
        if (p->GetComponent<packages::AIVehicle>()) return p;
    }
    return nullptr;
}

void WorldPilot::EnterNearest(bool bike) {
    engine::GameObject* player = Player();
    if (!player) return;
    glm::vec3 at = player->transform().position();
    float best = std::numeric_limits<float>::max();
    // Without the reset, a door from an earlier call would pass the test after the loop even when
    // nothing was found now.
    door_.reset();
    for (packages::AIVehicle* v : engine_.Objects().FindAll<packages::AIVehicle>()) {
        // Vehicles being driven by the AI are left out, as are those of the other kind.
        if (v->isBike != bike || v->status() == packages::AIVehicle::kAIDriving) continue;
        auto* crew = v->GetComponent<VehicleCrew>();
        // The walk aims at the crew's handle trigger, not the vehicle's centre; a vehicle without
        // one cannot be taken.
        engine::GameObject* door = crew ? crew->handleTrigger.get() : nullptr;
        if (!door) continue;
        float dist = glm::distance(at, door->transform().position());
        if (dist < best) {
            best = dist;
            door_ = door;
        }
    }
    if (!door_) {
        Log::Debug(std::string("Pilot: no standing ") + (bike ? "bike" : "car") + " to take");
        return;
    }
    mode_ = Mode::Enter;
    goal_ = door_->transform().position();
    nextPath_ = 0;
    Log::Debug("Pilot: going for " + door_->transform().parent()->name() + " " +
               engine::ToText(std::round(best)) + " m away");
}

void WorldPilot::RamNearest(bool police) {
    engine::GameObject* player = Player();
    if (!player || !Vehicle(*player)) {
        Log::Debug("Pilot: not in a vehicle to ram with");
        return;
    }
    mode_ = Mode::Ram;
    police_ = police;
    // The limit is in game time: started at 40, the ramming ends after 55. The target isn't chosen
    // here but anew on each tick.
    until_ = engine_.Time().gameTime() + 15.0;
    Log::Debug(std::string("Pilot: ramming the nearest ") +
               (police ? "police unit" : "pedestrian"));
}

void WorldPilot::AttackNearest(bool police) {
    engine::GameObject* player = Player();
    if (!player) {
        Log::Debug("Pilot: no player to attack with");
        return;
    }
    glm::vec3 at = player->transform().position();
    float best = 0.f;
    // The victim is fixed now and kept until it is down, even if another comes closer. The mode
    // changes only once one is found.
    victim_ = NearestVictim(at, police, &best);
    if (!victim_) {
        Log::Debug(std::string("Pilot: no ") + (police ? "police unit" : "pedestrian") +
                   " to attack");
        return;
    }
    mode_ = Mode::Attack;
    police_ = police;
    Log::Debug("Pilot: attacking " + victim_->name() + " " + engine::ToText(std::round(best)) +
               " m away");
}

void WorldPilot::GoTo(engine::GameObject& place, float arrive, std::function<void()> arrived) {
    // Must come first: the point version calls Idle, which clears place_, and sets placeName_ to
    // coordinates. Both are replaced afterwards.
    GoTo(place.transform().position(), arrive, std::move(arrived));
    place_ = &place;
    placeName_ = place.name();
    Log::Debug("Pilot: going to " + placeName_);
}

void WorldPilot::GoTo(glm::vec3 point, float arrive, std::function<void()> arrived) {
    // Has to precede the assignments below, since Idle would wipe arrived_ and the mode.
    Idle();
    mode_ = Mode::GoTo;
    goal_ = point;
    arrive_ = arrive;
    arrived_ = std::move(arrived);
    // Makes DriveInto decide afresh between lanes and straight steering.
    leg_ = Leg::None;
    placeName_ = Where(point);
    nextPath_ = 0;
    path_ = {};
}

void WorldPilot::PressVehicleKey() {
    PressKey("F");
}

// Holds a key for one frame. Pressed in frame 100, it is let go by the first Tick that sees frame
// 101 or later.
void WorldPilot::PressKey(const std::string& key) {
    auto& keys = engine_.Service<packages::VirtualKeys>();
    // There is room for one pending release, so a different key still down is let go now or it
    // would stay down. Pressing the same key again just moves its release on.
    if (releaseKeyAt_ >= 0 && releaseKey_ != key) keys.SetKey(releaseKey_, false);
    keys.SetKey(key, true);
    releaseKey_ = key;
    releaseKeyAt_ = engine_.Time().frameCount() + 1;
}

void WorldPilot::SetAxis(const std::string& axis, float value) {
    engine_.Service<packages::VirtualAxes>().SetAxis(axis, value);
}

// The brake stays as set until the next call or Stop; Halt doesn't touch it.
void WorldPilot::Brake(bool on) {
    engine_.Service<packages::VirtualKeys>().SetKey("Brake", on);
}

// Unlike Idle, this also clears the axes and the brake, including values set by hand through
// SetAxis and Brake.
void WorldPilot::Stop() {
    Idle();
    engine_.Service<packages::VirtualAxes>().ResetAll();
    engine_.Service<packages::VirtualKeys>().SetKey("Brake", false);
}

void WorldPilot::Tick() {
    // Comes before the idle check so that a key pressed with no order running is still released.
    // -1 means nothing is pending.
    if (releaseKeyAt_ >= 0 && engine_.Time().frameCount() >= releaseKeyAt_) {
        engine_.Service<packages::VirtualKeys>().SetKey(releaseKey_, false);
        releaseKeyAt_ = -1;
    }
    if (mode_ == Mode::Idle) return;
    engine::GameObject* player = Player();
    // The order is kept while there is no player, and goes on when one is back.
    if (!player) return;
    switch (mode_) {
        case Mode::Walk:
            TickWalk(*player);
            break;
        case Mode::Attack:
            TickAttack(*player);
            break;
        case Mode::Drive:
            TickDrive(*player);
            break;
        case Mode::Enter:
            TickEnter(*player);
            break;
        case Mode::Ram:
            TickRam(*player);
            break;
        case Mode::GoTo:
            TickGoTo(*player);
            break;
        case Mode::Idle:
            break;
    }
}

bool WorldPilot::Steer(engine::GameObject& player, glm::vec3 goal, float arrive) {
    // The stick, in world axes (x east, y north), and the run key held.
    auto& axes = engine_.Service<packages::VirtualAxes>();
    glm::vec3 at = player.transform().position();
    glm::vec2 d(goal.x - at.x, goal.z - at.z);
    float len = glm::length(d);
    // Also guards the division below: with arrive 0, a player exactly on the goal returns here
    // instead of dividing by zero.
    if (len <= arrive) {
        Halt();
        return true;
    }
    // Dividing by the length gives full stick in any direction: an offset of 3 and 4 m becomes 0.6
    // and 0.8.
    axes.SetAxis("Horizontal", d.x / len);
    axes.SetAxis("Vertical", d.y / len);
    engine_.Service<packages::VirtualKeys>().SetKey("Run", true);
    return false;
}

void WorldPilot::TickWalk(engine::GameObject& player) {
    if (TickWalkTo(player, 1.f)) {
        Log::Debug("Pilot: walked to " + Where(player.transform().position()));
        Idle();
    }
}

// Moves one tick along the path to goal_ and returns true only within arrive of the goal itself,
// not at a corner on the way.
bool WorldPilot::TickWalkTo(engine::GameObject& player, float arrive) {
    glm::vec3 at = player.transform().position();
    double now = engine_.Time().gameTime();
    // Planning again every half second lets the path follow a moving goal_ without a search each
    // frame.
    if (now >= nextPath_) {
        nextPath_ = now + 0.5;
        nav::NavMeshPath path;
        nav::NavMeshService& nav = nav::NavMeshService::Current();
        // A partial path is refused here so that the nearest-point fallback gets its turn; the
        // fallback itself takes any path that has corners.
        bool found = nav.CalculatePath(at, goal_, path) && !path.corners.empty() &&
                     path.status == nav::PathStatus::Complete;
        if (!found) {
            // A goal off the walkways (a yard, a bike in a lot): along them
            // to the nearest walkable point, then straight on.
            nav::NavMeshHit near;
            found = nav.SamplePosition(goal_, 40.f, near) &&
                    nav.CalculatePath(at, near.position, path) && !path.corners.empty();
        }
        if (found) {
            path_ = std::move(path);
        } else {
            // With no path at all, the player heads straight for the goal until the next planning.
            path_.corners = {goal_};
        }
        corner_ = 0;
    }
    // Skips corners closer than 0.6 m, such as one the player already stands on, but never the
    // last.
    while (corner_ + 1 < path_.corners.size() &&
           glm::length(glm::vec2(path_.corners[corner_].x - at.x,
                                 path_.corners[corner_].z - at.z)) < 0.6f) {
        ++corner_;
    }
    bool last = corner_ + 1 >= path_.corners.size();
    glm::vec3 next = path_.corners.empty() ? goal_ : path_.corners[corner_];
    // The last leg aims at goal_ instead of the final corner, because the goal may lie off the
    // mesh or have moved since planning.
    if (last) next = goal_;
    // Corners in between get radius 0 so the player doesn't halt at them, and the test of last
    // keeps one from counting as arrival.
    return Steer(player, next, last ? arrive : 0.f) && last;
}

void WorldPilot::TickAttack(engine::GameObject& player) {
    engine::GameObject* victim = victim_.get();
    auto* hp = victim ? victim->GetComponent<packages::Health>() : nullptr;
    if (!victim || !victim->activeInHierarchy() || !hp || hp->isDead()) {
        Log::Debug(std::string("Pilot: ") + (victim ? victim->name() : std::string("the target")) +
                   " is down");
        Idle();
        return;
    }
    auto* controller = player.GetComponent<packages::ThirdPersonController>();
    if (!controller) return;
    glm::vec3 at = player.transform().position();
    glm::vec3 there = victim->transform().position();
    auto& keys = engine_.Service<packages::VirtualKeys>();
    // Stopping at four fifths of the range leaves a margin: with a range of 2 m the player closes
    // in to 1.6 m.
    if (Steer(player, there, 0.8f * controller->attackRange)) {
        glm::vec3 d = there - at;
        // Steer has just zeroed the stick, so the facing is set by hand. Yaw 0 looks along +z, and
        // a victim due +x gives 90.
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        player.transform().SetEulerAngles(glm::vec3(0.f, yaw, 0.f));
        // Tapped: down one frame, up the next.
        keys.SetKey("Attack", !keys.GetKey("Attack"));
    } else {
        // The toggle may have left the key down when the victim moved out of reach.
        keys.SetKey("Attack", false);
    }
}

void WorldPilot::TickEnter(engine::GameObject& player) {
    engine::GameObject* door = door_.get();
    if (!door) {
        Idle();
        return;
    }
    // Success is read from the parenting, not from the key press, so pressing goes on until the
    // player really sits in a vehicle.
    if (Vehicle(player)) {
        Log::Debug("Pilot: in " + Vehicle(player)->name());
        Idle();
        return;
    }
    // Read again each tick, in case the vehicle is moved.
    goal_ = door->transform().position();
    glm::vec3 at = player.transform().position();
    if (glm::length(glm::vec2(goal_.x - at.x, goal_.z - at.z)) < 0.5f) {
        auto& axes = engine_.Service<packages::VirtualAxes>();
        axes.SetAxis("Horizontal", 0.f);
        axes.SetAxis("Vertical", 0.f);
        // At most one press every 30 frames, such as frames 120 and 150, and none while another
        // key awaits its release.
        if (releaseKeyAt_ < 0 && engine_.Time().frameCount() % 30 == 0) PressVehicleKey();
        return;
    }
    TickWalkTo(player, 0.3f);
}

void WorldPilot::TickRam(engine::GameObject& player) {
    engine::GameObject* vehicle = Vehicle(player);
    auto& axes = engine_.Service<packages::VirtualAxes>();
    // The one exit for ramming, reached when time is up, the player is out of the vehicle, or no
    // target is left.
    if (!vehicle || engine_.Time().gameTime() > until_) {
        Log::Debug(std::string("Pilot: ramming over") +
                   (rammed_ ? " with a hit" : " without a hit"));
        Halt();
        // Cleared here for the next run, as RamNearest doesn't do it.
        rammed_ = false;
        Idle();
        return;
    }
    glm::vec3 at = vehicle->transform().position();
    engine::GameObject* target = NearestVictim(at, police_, nullptr);
    if (!target) {
        // Puts the deadline in the past, so the next tick leaves through the branch above, with
        // its log line and Halt.
        until_ = 0;
        return;
    }
    // Always forward, the wheel towards the target: one behind is reached by
    // coming round, fast enough to hurt.
    axes.SetAxis("Horizontal", WheelTowards(*vehicle, target->transform().position()));
    axes.SetAxis("Vertical", 1.f);
    // A hit shows as the last target hurt, or gone down.
    if (engine::GameObject* last = victim_.get(); last && last != target) {
        auto* lastHp = last->GetComponent<packages::Health>();
        if (!lastHp || lastHp->isDead() || !last->activeInHierarchy()) {
            rammed_ = true;
            Log::Debug("Pilot: rammed " + last->name());
        }
    }
    victim_ = target;
    auto* hp = target->GetComponent<packages::Health>();
    if (hp && hp->currentHealth() < hp->maxHealth()) rammed_ = true;
}

void WorldPilot::TickGoTo(engine::GameObject& player) {
    bool there = false;
    // Empty when the order was given as a bare point; goal_ then stays as it was set.
    if (place_) {
        // A place that moves (a van, a car) is followed. One switched off on
        // the way has done its work when the player got to it (a checkpoint
        // passed, a pickup taken); from afar it is simply gone.
        engine::GameObject* place = place_.get();
        if (!place->activeInHierarchy()) {
            glm::vec3 d = place->transform().position() - player.transform().position();
            // Within 6 m on the ground, a place switched off counts as reached and arrived_ is
            // still called; beyond that the order ends without it.
            if (glm::length(glm::vec2(d.x, d.z)) > 6.f) {
                Log::Debug("Pilot: " + placeName_ + " is gone");
                Halt();
                Idle();
                return;
            }
            there = true;
        }
        goal_ = place->transform().position();
    }
    if (!there) {
        engine::GameObject* vehicle = Vehicle(player);
        // Decided every tick, so a player who gets in or out on the way carries on by the other
        // means.
        there = vehicle ? DriveInto(*vehicle, goal_, arrive_) : TickWalkTo(player, arrive_);
    }
    if (!there) return;
    Log::Debug("Pilot: reached " + placeName_);
    Halt();
    // Taken out before Idle clears it, and called last because it may start a new order, which a
    // later Idle would wipe.
    std::function<void()> then = std::move(arrived_);
    Idle();
    if (then) then();
}

// Centres the stick, which is also wheel and throttle, but leaves the mode and the keys as they
// are.
void WorldPilot::Halt() {
    auto& axes = engine_.Service<packages::VirtualAxes>();
    axes.SetAxis("Horizontal", 0.f);
    axes.SetAxis("Vertical", 0.f);
}

bool WorldPilot::DriveInto(engine::GameObject& vehicle, glm::vec3 goal, float arrive) {
    auto* ai = vehicle.GetComponent<packages::AIVehicle>();
    // Chosen once per order: beyond 25 m the vehicle is asked for a lane route, and if it is
    // closer or gets none, it is steered straight.
    if (leg_ == Leg::None) {
        glm::vec3 d = goal - vehicle.transform().position();
        bool far = glm::length(glm::vec2(d.x, d.z)) > 25.f;
        leg_ = far && ai && ai->DriveTo(goal) ? Leg::Lanes : Leg::Straight;
    }
    if (leg_ == Leg::Lanes) {
        // Lanes last while the route does. Arrived or dropped, it is cancelled so that the
        // steering below takes over, and the order doesn't return to the lanes.
        if (ai && ai->hasRoute() && !ai->arrived()) return false;
        if (ai) ai->CancelRoute();
        leg_ = Leg::Straight;
    }
    // At the wheel, beside the place is there: a car cannot stop on a
    // point of the kerb, and the last metres straight at it may end in a wall.
    return SteerVehicle(vehicle, goal, std::max(arrive, kKerbside));
}

bool WorldPilot::SteerVehicle(engine::GameObject& vehicle, glm::vec3 goal, float arrive) {
    glm::vec3 d = goal - vehicle.transform().position();
    float dist = glm::length(glm::vec2(d.x, d.z));
    if (dist <= arrive) {
        Halt();
        return true;
    }
    auto& axes = engine_.Service<packages::VirtualAxes>();
    axes.SetAxis("Horizontal", WheelTowards(vehicle, goal));
    // Slower on the last stretch, so the car stops near the place.
    axes.SetAxis("Vertical", dist < 20.f ? 0.4f : 1.f);
    return false;
}

void WorldPilot::TickDrive(engine::GameObject& player) {
    engine::GameObject* vehicle = Vehicle(player);
    auto* ai = vehicle ? vehicle->GetComponent<packages::AIVehicle>() : nullptr;
    if (!ai) {
        Log::Debug("Pilot: not in a vehicle to drive");
        Idle();
        return;
    }
    // Each drive asks for its own route, from where the car stands: the one
    // before may have ended (the car has arrived) or may still be driven.
    if (!routeAsked_) {
        routeAsked_ = true;
        // Remembered so that a change of vehicle shows up below as the end of this drive.
        driven_ = vehicle;
        if (!ai->DriveTo(goal_)) {
            Log::Debug("Pilot: no way along the lanes to " + Where(goal_));
            Idle();
        }
        // Arrival is first checked on the next tick, not in the one that asked for the route.
        return;
    }
    if (vehicle == driven_.get() && ai->arrived()) {
        Log::Debug("Pilot: drove to " + Where(vehicle->transform().position()));
        Idle();
    } else if (vehicle != driven_.get() || !ai->hasRoute()) {
        // Another car, or the route dropped by the game: this drive is over.
        Log::Debug("Pilot: the drive to " + Where(goal_) + " was given up");
        Idle();
    }
}

}  // namespace app
