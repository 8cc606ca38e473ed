/*
 * Turns one mission record into an Activity and the scene objects its kind needs. BuildMission
 * makes the mission's root object, then picks one builder by the kind string; the builder adds
 * components and binds their events to each other and to the mission managers. Nothing is played
 * during the build: accepting the objective, reaching a zone or losing a vehicle later drives the
 * mission through those events. Vehicles that must outlive a switched-off mission stand outside
 * its root, so their handlers first check that the mission is running.
 */
#include "content/MissionTasks.h"

#include <vector>

#include "content/AudioClips.h"
#include "content/CityData.h"
#include "content/CityVehicles.h"
#include "content/Cutscenes.h"
#include "content/MissionPieces.h"
#include "content/RunAssets.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/BikeStuntMission.h"
#include "game/missions/CarTheftChallenge.h"
#include "game/missions/CashPickUp.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/DelayTriggerEvents.h"
#include "game/missions/OneTimeEventTrigger.h"
#include "game/missions/PoliceEscapeMission.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TriggerEvents.h"
#include "game/world/CarComponents.h"
#include "game/world/PoliceManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/PathFollower.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/vehicles/AIVehicle.h"

using engine::GameObject;
using engine::Log;

namespace content {
namespace {

// The bike has no get-on event: getting on shows as its driving status
// turning to the player's. Watched from the mission object, so only a ride
// while the mission is on counts, and one already under way as the mission
// starts counts as getting on.
class BikeMounting : public engine::Component {
  public:
    engine::Ref<packages::AIVehicle> bike;
    engine::Ref<BikeStuntMission> mission;

  protected:
    // Cleared at each enabling, so a true left over from a failed attempt cannot swallow the first
    // mount of the next one.
    void OnEnable() override { riding_ = false; }
    void OnFrame() override {
        packages::AIVehicle* ai = bike.get();
        // A bike that is gone reads as not ridden, which also lets riding_ fall back to false.
        const bool riding = ai && ai->status() == packages::AIVehicle::kPlayerDriving;
        // Reports the change, not the state: frames reading off, on, on, off, on call
        // GetOnbikeAction twice, at the second and the fifth.
        if (riding && !riding_) {
            if (BikeStuntMission* m = mission.get()) m->GetOnbikeAction();
        }
        riding_ = riding;
    }

  private:
    bool riding_ = false;
};

Activity* MissionRoot(engine::Engine& e, GameObject* parent, const Mission& m,
                      const MissionManagers& to) {
    // A mission without a name still gets an object, "Mission_?", while its LevelName stays empty.
    GameObject* o = e.CreateObject("Mission_" + m.name.value_or("?"), parent);
    auto* a = o->AddComponent<Activity>();
    a->RewardCash = m.reward;
    a->LevelName = m.name.value_or("");
    a->LevelObjective = m.objective;
    // The instruction is optional; without one, accepting the objective gives no text from here.
    if (m.instruction) a->OnObjectiveAccept.Add(Instruct(to, *m.instruction));
    return a;
}

// Lays the course out as trigger zones under the mission root and lists them in Points in the
// order of the file. `tags` says who may trip a point; the bike mission passes the bike's tag as
// well as the player's.
CheckPoints* Course(engine::Engine& e, GameObject* root, const std::vector<glm::vec3>& points,
                    std::vector<std::string> tags = {"Player"}) {
    auto* course = root->AddComponent<CheckPoints>();
    course->CheckPointAudio = Clip("coin_pickup");
    int n = 0;
    for (const glm::vec3& p : points) {
        GameObject* point = Zone(e, "CheckPoint" + std::to_string(n++), root, p);
        // PointReached is not told which point was entered, so a point must stay off until it is
        // the one to reach.
        point->SetActive(false);
        auto* trigger = point->AddComponent<TriggerEvents>();
        trigger->Tags = tags;
        trigger->OnTrigger_Enter.Add(On(course, [](CheckPoints& c) { c.PointReached(); }));
        course->Points.emplace_back(point);
    }
    return course;
}

void CashAlong(engine::Engine& e, GameObject* root, const std::vector<glm::vec3>& cash) {
    int n = 0;
    for (const glm::vec3& p : cash) {
        GameObject* o = Zone(e, "MissionCash" + std::to_string(n++), root, p, glm::vec3(2.f));
        // Each pickup carries the same value, so a trail of five points lays out 100 in cash.
        o->AddComponent<CashPickUp>()->value = 20;
    }
}

// Accepting the objective plays the cutscene, opens the course and starts the countdown; the last
// point stops the countdown and completes the mission. A failure resets the course so that it can
// be run again.
void BuildCheckpointMission(engine::Engine& e, Activity* a, const Mission& m, Cutscenes& built,
                            const MissionManagers& to) {
    GameObject* root = &a->gameObject();
    CheckPoints* course = Course(e, root, m.points);
    CashAlong(e, root, m.cash);
    // The result is tested first, so a mission with no cutscene to play binds nothing here.
    if (auto play = PlayCutscene(built, m.cutscene)) a->OnObjectiveAccept.Add(play);
    a->OnObjectiveAccept.Add(On(course, [](CheckPoints& c) { c.StartCheckPoints(); }));
    a->OnObjectiveAccept.Add(StartTimer(to, m.time));
    // A course finished with time left must also end the countdown, or it would run on after the
    // mission is complete.
    course->LastPoint_Reached.Add(StopTimer(to));
    course->LastPoint_Reached.Add(Complete(to));
    a->Level_Failed.Add(On(course, [](CheckPoints& c) { c.ResetCheckPoints(); }));
}

// The mission's own vehicles stand in the street, not inside the mission
// object: a mission that is over is switched off, and the player on its
// seat would go off with it. Each is built switched off and comes out with
// its mission's first start.
GameObject* MissionVehicles(engine::Engine& e, GameObject* world) {
    // Looked up by name, so the bike mission and the car theft share one parent, whichever is
    // built first.
    if (GameObject* found = world->transform().Find("MissionVehicles")) return found;
    return e.CreateObject("MissionVehicles", world);
}

// The returned pointer leads into the city data held elsewhere, so the caller must not free it.
// Null means the error is already logged and the caller skips its vehicle; `what` only names that
// vehicle in the message.
const CityValues* CityValuesOrError(engine::Engine& e, const char* what) {
    const CityData* city = RunAssets::City(e);
    if (!city) Log::Error(std::string("Missions: no city to build the ") + what + " in");
    return city ? &city->values : nullptr;
}

// Only what happens while its mission is on counts for the mission.
bool Running(const engine::Ref<GameObject>& mission) {
    // The whole chain of parents must be active too, and a mission object that no longer exists
    // counts as not running.
    return mission && mission->activeInHierarchy();
}

// The course opens when the player gets on the bike, not when the objective is accepted, and there
// is no countdown. The chain is: bike shown, mounted, course started, last point reached, delay,
// completion. Losing the bike on the way fails the mission.
void BuildBikeMission(engine::Engine& e, Activity* a, const Mission& m, GameObject* world,
                      const MissionManagers& to) {
    GameObject* root = &a->gameObject();
    auto* mission = root->AddComponent<BikeStuntMission>();
    CheckPoints* course = Course(e, root, m.points, {"Player", "Bike"});
    mission->CheckPoints = course;
    const glm::vec3 at = m.bike;
    const float heading = m.bikeHeading;
    // The bike's home spot is an object of its own, because the bike moves away from it and must
    // be put back for another attempt.
    GameObject* place = Place(e, "BikePos", root, at);
    place->transform().SetEulerAngles(glm::vec3(0.f, heading, 0.f));
    mission->BikePos = place;
    mission->GetOnBike.Add(On(course, [](CheckPoints& c) { c.StartCheckPoints(); }));
    mission->GetOnBike.Add(Instruct(to, "Jump the ramp, then ride the course."));
    const CityValues* values = CityValuesOrError(e, "stunt bike");
    if (values) {
        GameObject* bike = BuildBike(e, MissionVehicles(e, world), "StuntBike", at, heading,
                                     *values, false, VehicleOwner::Mission);
        // The course points and the ramp accept this tag, so the bike itself can trip them.
        bike->SetTag("Bike");
        bike->SetActive(false);
        auto* health = bike->GetComponent<packages::Health>();
        mission->Bike = health;
        // Getting on is the bike's driving status turning to the player's.
        auto* mount = root->AddComponent<BikeMounting>();
        mount->bike = bike->GetComponent<packages::AIVehicle>();
        mount->mission = mission;
        a->In_It.Add([bikeRef = engine::Ref<GameObject>(bike)] {
            if (bikeRef) bikeRef->SetActive(true);
        });
        // The bike stands outside the mission object and can be destroyed at any time; its loss is
        // a failure only while this mission is running.
        health->OnDead.Add([missionRef = engine::Ref<GameObject>(root), missions = to.missions] {
            if (!Running(missionRef)) return;
            if (ActivityManager* m = missions.get())
                m->CurrentActivityFailed("Bike Destroyed", 1, false);
        });
    }
    a->In_It.Add(On(mission, [](BikeStuntMission& b) { b.ResetMission(); }));
    // A failed attempt ends the mission object, so that the next acceptance
    // starts it afresh: the bike back on its place, whole.
    a->Level_Failed.Add([self = engine::Ref<GameObject>(root)] {
        if (self) self->SetActive(false);
    });

    GameObject* rampObject = Zone(e, "StuntRamp", root, m.ramp.center, m.ramp.size);
    auto* ramp = rampObject->AddComponent<QuickTimeRampEvent>();
    ramp->RewardCash = m.ramp.reward;
    ramp->Tags = {"Player", "Bike"};
    auto* cam = e.CreateObject("RampCamera", rampObject)->AddComponent<media::VirtualCamera>();
    cam->priority = 50;
    cam->gameObject().SetActive(false);
    ramp->VirtualCamera = cam;

    // A moment to land before the pay-out.
    auto* finish = root->AddComponent<DelayTriggerEvents>();
    // The last point does not complete the mission directly: it starts the delay, and the end of
    // the delay calls Complete.
    finish->Delay_Event.Add(Complete(to));
    const float delay = m.finishDelay;
    course->LastPoint_Reached.Add(
        On(finish, [delay](DelayTriggerEvents& d) { d.TriggerEvent(delay); }));
}

// Makes two objects for each position: a post that stays put and a guard that may walk off or die.
// Both lists grow together, so with `places` empty at the call, guard i belongs to post i. With
// the prefix "YardGuard" the first pair is "YardGuardPost0" and "YardGuard0".
std::vector<engine::Ref<GameObject>> Guards(engine::Engine& e, GameObject* root,
                                            const std::vector<glm::vec3>& at, const char* prefix,
                                            const char* tag,
                                            std::vector<engine::Ref<GameObject>>& places) {
    std::vector<engine::Ref<GameObject>> guards;
    int n = 0;
    for (const glm::vec3& p : at) {
        std::string id = std::to_string(n++);
        GameObject* place = Place(e, std::string(prefix) + "Post" + id, root, p);
        GameObject* guard = Place(e, std::string(prefix) + id, root, p);
        guard->SetTag(tag);
        guard->AddComponent<packages::Health>()->SetMaxHealth(150.f);
        guard->AddComponent<packages::CharacterBrain>()->kind =
            packages::CharacterBrain::Kind::Shooter;
        guards.emplace_back(guard);
        places.emplace_back(place);
    }
    return guards;
}

// Runs in steps, each opening the next: accepting the objective opens the yard, entering the yard
// tells the player to take the car, getting in opens the garage, and reaching the garage completes
// the mission.
void BuildCarTheftMission(engine::Engine& e, Activity* a, const Mission& m, Cutscenes& built,
                          GameObject* world, const MissionManagers& to) {
    GameObject* root = &a->gameObject();
    auto* theft = root->AddComponent<CarTheftChallenge>();
    GameObject* start = Zone(e, "TheftStart", root, m.start, glm::vec3(20.f));
    GameObject* end = Zone(e, "TheftGarage", root, m.end, glm::vec3(8.f));
    theft->StartTrigger = start;
    theft->EndTrigger = end;
    theft->Enemies = Guards(e, root, m.guards, "YardGuard", "Enemy", theft->EnemiesPositions);
    a->OnObjectiveAccept.Add([startRef = engine::Ref<GameObject>(start)] {
        if (startRef) startRef->SetActive(true);
    });
    auto* yard = start->AddComponent<TriggerEvents>();
    yard->OnTrigger_Enter.Add(Instruct(to, "Take the sports car."));
    // Taking the car is getting into it; once per life of the mission object
    // the getaway cutscene rolls.
    auto* once = root->AddComponent<OneTimeEventTrigger>();
    if (auto play = PlayCutscene(built, m.cutscene)) once->OnAction.Add(play);
    const CityValues* values = CityValuesOrError(e, "sports car");
    if (values) {
        const glm::vec3 at = m.car;
        const float heading = m.carHeading;
        // The place and the car under it stand with the mission vehicles, so the car stays in the
        // street when the mission object goes off.
        GameObject* carPlace = Place(e, "SportsCarPos", MissionVehicles(e, world), at);
        carPlace->transform().SetEulerAngles(glm::vec3(0.f, heading, 0.f));
        theft->SpecialCarPos = carPlace;
        GameObject* car =
            BuildCar(e, carPlace, "SportsCar", at, heading, *values, false, VehicleOwner::Mission);
        car->SetTag("Vehicle");
        car->SetActive(false);
        theft->SpecialCar = car;
        a->In_It.Add([carRef = engine::Ref<GameObject>(car)] {
            if (carRef) carRef->SetActive(true);
        });
        auto* seats = car->GetComponent<CarComponents>();
        engine::Ref<GameObject> missionRef = root;
        engine::Ref<OneTimeEventTrigger> onceRef = once;
        // The car can be entered before, during and after the mission, so each of these three
        // handlers checks for itself that the mission is running.
        seats->GettingInCar.Add([missionRef, onceRef] {
            if (Running(missionRef) && onceRef) onceRef->PerformAction();
        });
        seats->GettingInCar.Add([missionRef, endRef = engine::Ref<GameObject>(end)] {
            if (Running(missionRef) && endRef) endRef->SetActive(true);
        });
        // Instruct is called once at build time and its function is kept; the handler only decides
        // whether to run it.
        seats->GettingInCar.Add(
            [missionRef, instruct = Instruct(to, "Bring the car to the garage.")] {
                if (Running(missionRef)) instruct();
            });
    }
    a->In_It.Add(On(theft, [](CarTheftChallenge& t) { t.OnMissionStart(); }));
    auto* garage = end->AddComponent<TriggerEvents>();
    garage->Tags = {"Player", "Vehicle"};
    garage->OnTrigger_Enter.Add(Complete(to));
    // Both zones start off and wait for their step. A garage left on would complete the mission
    // for a player who merely walked in without the car.
    start->SetActive(false);
    end->SetActive(false);
}

// The van is to be kept alive: its death fails the mission, and reaching the end of its path
// completes it.
void BuildShipmentMission(engine::Engine& e, Activity* a, const Mission& m,
                          const MissionManagers& to) {
    GameObject* root = &a->gameObject();
    auto* shipment = root->AddComponent<ShipmentShutDown>();
    // Built at the origin, since the mission record gives the van a path of waypoints and no
    // separate position.
    GameObject* van = Zone(e, "ShipmentVan", root, glm::vec3(0.f), glm::vec3(2.5f, 2.5f, 5.f));
    van->SetTag("Vehicle");
    auto* cart = van->AddComponent<media::PathFollower>();
    cart->waypoints = m.path;
    auto* health = van->AddComponent<packages::Health>();
    health->SetMaxHealth(m.vanHealth);
    shipment->cart = cart;
    shipment->VanHealth = health;
    a->In_It.Add(On(shipment, [](ShipmentShutDown& s) {
        s.ResetMission();
        s.SetCartSpeed(false);  // it leaves once the objective is read
    }));
    a->OnObjectiveAccept.Add(On(shipment, [](ShipmentShutDown& s) { s.SetCartSpeed(true); }));
    a->OnObjectiveAccept.Add(StartTimer(to, m.time));
    // The van halts and the countdown stops before the failure is reported, so the clock cannot
    // run out on a mission already lost. The van is part of the mission object, so no check for a
    // running mission is made here.
    health->OnDead.Add(On(shipment, [tasks = to.tasks](ShipmentShutDown& s) {
        s.SetCartSpeed(false);
        if (TaskManager* t = tasks.get()) t->StopMissionTimer();
        s.MissionFailed();
    }));
    cart->reachedEnd.Add(StopTimer(to));
    cart->reachedEnd.Add(Complete(to));
}

void BuildPoliceEscapeMission(engine::Engine& e, Activity* a, const Mission& m,
                              const MissionManagers& to) {
    GameObject* root = &a->gameObject();
    auto* escape = root->AddComponent<PoliceEscapeMission>();
    escape->Enemies = Guards(e, root, m.police, "Chaser", "Police", escape->EnemiesPositions);
    const int stars = m.stars;
    // Adds to the alert the player already has instead of setting it, and stops at the maximum.
    // With 3 stars, a level of 4 and a maximum of 5, one step that raises the level to 5 ends the
    // loop.
    a->OnObjectiveAccept.Add([stars] {
        PoliceManager* police = PoliceManager::Instance();
        if (!police) return;
        for (int i = 0; i < stars && police->currentAlertLevel < police->maxAlertLevel; ++i) {
            police->IncreaseAlert(1);
        }
    });
    a->OnObjectiveAccept.Add(StartTimer(to, m.time));
    GameObject* safehouse = Zone(e, "SafeHouse", root, m.safehouse, glm::vec3(10.f));
    auto* door = safehouse->AddComponent<TriggerEvents>();
    // The player may arrive on foot or at the wheel, so either tag opens the door.
    door->Tags = {"Player", "Vehicle"};
    door->OnTrigger_Enter.Add(StopTimer(to));
    door->OnTrigger_Enter.Add(Complete(to));
}

}  // namespace

Activity* BuildMission(engine::Engine& e, GameObject* world, const Mission& m, Cutscenes& cutscenes,
                       const MissionManagers& to) {
    const std::string& kind = m.kind;
    // Made before the kind is looked at, so the caller gets an Activity to list in every case.
    Activity* a = MissionRoot(e, world, m, to);
    // Kinds are compared exactly, including case: "bikestunt" finds its builder, while "BikeStunt"
    // falls through to the error.
    if (kind == "checkpoints") {
        BuildCheckpointMission(e, a, m, cutscenes, to);
    } else if (kind == "bikestunt") {
        BuildBikeMission(e, a, m, world, to);
    } else if (kind == "cartheft") {
        BuildCarTheftMission(e, a, m, cutscenes, world, to);
    } else if (kind == "shipment") {
        BuildShipmentMission(e, a, m, to);
    } else if (kind == "policeescape") {
        BuildPoliceEscapeMission(e, a, m, to);
    } else {
        Log::Error("Missions: mission \"" + a->LevelName + "\" has an unknown kind \"" + kind +
                   "\"");
    }
    return a;
}

}  // namespace content
