/*
 * Sets out street vehicles from the traffic package, each paired with a hidden twin the player can
 * drive. One managers object holds the swap manager, the interaction manager and a small wiring
 * component that gives both of them the player. Each pass of the build loop makes one street
 * vehicle, its trigger and its twin, and the pass number ties the three together. Both bodies come
 * from the same helper, so a street vehicle and its twin agree in box, heading and maximum health.
 */
#include <cmath>
#include <string>

#include "content/CityData.h"
#include "content/CityScene.h"
#include "game/BGMusicManager.h"
#include "game/GameManager.h"
#include "game/ReturnToPool.h"
#include "game/ui/UiManager.h"
#include "game/world/GameEnterExitManager.h"
#include "game/world/TrafficBikeRider.h"
#include "game/world/TrafficInteractionManager.h"
#include "game/world/TrafficVehicleInteraction.h"
#include "game/world/VehicleSeat.h"
#include "platform/engine/Engine.h"
#include "platform/packages/Health.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"  // before the player, which needs it whole
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/traffic/TrafficVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace content {
namespace {

// A drivable twin waits hidden; it wakes once first so that its health is
// set up before a swap copies a street vehicle's health into it.
class StartHidden : public engine::Component {
  protected:
    void OnStart() override { gameObject().SetActive(false); }
};

// The swap manager needs the player, who comes with the controller scene.
class SwapWiring : public engine::Component {
  public:
    engine::Ref<GameEnterExitManager> swap;
    engine::Ref<TrafficInteractionManager> manager;

  protected:
    // The player is looked up here and not at build time, when he may not exist yet. With no game
    // manager or no player it returns early and leaves both managers unwired. Otherwise the two
    // managers get the same EnterExitPlayer, so they act on one and the same player part.
    void OnEnable() override {
        GameManager* gm = GameManager::Instance();
        engine::GameObject* player = gm ? gm->Player.get() : nullptr;
        if (!player) return;
        auto* p = player->GetComponent<packages::EnterExitPlayer>();
        if (GameEnterExitManager* s = swap.get()) {
            s->player = p;
            s->m_BgMusicManager = BGMusicManager::Instance.get();
        }
        if (TrafficInteractionManager* m = manager.get()) m->SwapPlayer = p;
    }
};

// Makes what a street vehicle and its twin have in common: layer, pose, seat part, box and health.
// The callers add the rigidbody and the driving parts. The heading is in degrees about the y axis.
engine::GameObject* Body(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                         glm::vec3 at, float heading, const CityValues& v, bool bike) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->SetLayer(v.Layer("Vehicle"));
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles(glm::vec3(0.f, heading, 0.f));
    o->AddComponent<VehicleSeat>();
    glm::vec3 size = bike ? glm::vec3(0.6f, 0.9f, 2.f) : glm::vec3(1.9f, 1.2f, 4.4f);
    // Half the height is added so that the underside of the box stays 0.45 above the object's
    // origin whatever its size. A car 1.2 high gets its centre at 0.45 + 0.6 = 1.05 and spans 0.45
    // to 1.65.
    o->AddComponent<physics::BoxCollider>(size)->SetCenter(
        glm::vec3(0.f, 0.45f + size.y / 2.f, 0.f));
    o->AddComponent<packages::Health>()->SetMaxHealth(bike ? v.bikeHealth : v.carHealth);
    return o;
}

}  // namespace

void BuildTrafficSwaps(engine::Engine& e, engine::GameObject* root, const CityData& city,
                       UiManager* hud) {
    const CityValues& v = city.values;
    engine::GameObject* managers = e.CreateObject("TrafficInteractionManager", root);
    auto* swap = managers->AddComponent<GameEnterExitManager>();
    auto* manager = managers->AddComponent<TrafficInteractionManager>();
    manager->SwapManager = swap;
    auto* wiring = managers->AddComponent<SwapWiring>();
    wiring->swap = swap;
    wiring->manager = manager;
    if (hud) {
        engine::GameObject* controls =
            hud->screen.Controls ? &hud->screen.Controls->gameObject() : nullptr;
        if (controls) {
            // Only the direct children of the controls object are compared by name. A group that
            // is not found leaves its field on the swap manager unset.
            for (engine::GameObject* c : controls->transform().children()) {
                if (c->name() == "CharacterControls") swap->PlayerControls = c;
                if (c->name() == "VehicleControls") swap->CarControls = c;
            }
            engine::GameObject* button = e.CreateObject("GetInOutButton", controls);
            // The click handler keeps a Ref and looks the manager up at each press, so a press
            // after the manager is gone does nothing.
            engine::Ref<TrafficInteractionManager> ref = manager;
            button->AddComponent<ui::Button>()->onClick.Add([ref] {
                if (TrafficInteractionManager* m = ref.get()) m->GetInVehicle();
            });
            // The button starts hidden, and the interaction manager is handed it on the next line.
            // Without a HUD or its controls there is no button at all, but the vehicles below are
            // still built.
            button->SetActive(false);
            manager->GetInOutButton = button;
        }
    }

    // A few of the traffic package's vehicles, spread over the lanes, each
    // with its drivable twin.
    int cars = std::max(0, v.swapTrafficCars), bikes = std::max(0, v.swapTrafficBikes);
    // Cars take the first numbers and bikes the rest: with 2 cars and 1 bike, 0 and 1 are cars and
    // 2 is the bike. The test for empty lanes also keeps the modulo below from dividing by zero.
    for (int i = 0; i < cars + bikes && !city.lanes.empty(); ++i) {
        bool bike = i >= cars;
        // The stride spreads neighbouring numbers over distant lanes, and the modulo keeps the
        // index in range. With 20 lanes, vehicles 0, 1 and 2 get lanes 11, 4 (64 % 20) and 17 (117
        // % 20).
        const CityLane& lane =
            city.lanes[(static_cast<std::size_t>(i) * 53 + 11) % city.lanes.size()];
        // Only the two ends of the lane count here, so position and heading follow the straight
        // line between them, whatever bends lie in the middle. The lane must have at least one
        // point.
        glm::vec3 a = lane.points.front(), b = lane.points.back();
        // With x first and z second, a heading of 0 looks along +z and 90 along +x. A lane from
        // (0, 0, 0) to (10, 0, 0) gives 90.
        float heading = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
        std::string n = std::to_string(i);
        // The street vehicle stands 60% of the way along that line while its twin is placed at the
        // start, so the two boxes don't share one spot while both are active.
        engine::GameObject* street = Body(e, root, (bike ? "StreetBike" : "StreetCar") + n,
                                          a + (b - a) * 0.6f, heading, v, bike);
        auto* rb = street->AddComponent<physics::Rigidbody>();
        // Kinematic, so forces and collisions don't push the street vehicle about. The twin's body
        // below is left dynamic and gets a mass instead.
        rb->SetKinematic(true);
        auto* traffic = street->AddComponent<packages::TrafficVehicle>();
        traffic->IsBike = bike;
        traffic->HealthController = street->GetComponent<packages::Health>();
        traffic->rb = rb;
        // The city's value is in metres per second and this field in km/h: 10 becomes 36.
        traffic->maxSpeedKmh = v.trafficSpeed * 3.6f;
        traffic->obstacleMask =
            v.Mask("Vehicle") | v.Mask("Player") | v.Mask("HumanAI") | v.Mask("Police");
        engine::GameObject* seat = e.CreateObject("SitPoint", street);
        seat->transform().SetLocalPosition(glm::vec3(0.f, 0.9f, -0.1f));
        traffic->SitPoint = seat;
        engine::GameObject* off = e.CreateObject("BikerOffPosition", street);
        off->transform().SetLocalPosition(glm::vec3(-1.2f, 0.f, 0.f));
        traffic->BikerOffPosition = off;
        street->AddComponent<TrafficBikeRider>()->vehicle = traffic;
        // The trigger is a child with a box of its own, larger than the body, so the player is
        // noticed before he touches it. For a car it is 4 wide against 1.9, about 1.05 more on
        // either side.
        engine::GameObject* trigger = e.CreateObject("SwapTrigger", street);
        trigger->SetLayer(v.Layer("Vehicle"));
        trigger
            ->AddComponent<physics::BoxCollider>(bike ? glm::vec3(2.f, 2.f, 3.f)
                                                      : glm::vec3(4.f, 2.f, 6.f))
            ->SetTrigger(true);
        auto* interaction = trigger->AddComponent<TrafficVehicleInteraction>();
        interaction->isBike = bike;
        // This must equal the twin's position in the manager's Vehicles list, which holds as long
        // as each pass appends exactly one twin. Skipping a pass halfway would pair later street
        // vehicles with the wrong twin.
        interaction->VehicleIndex = i;
        interaction->TrafficVehicle = traffic;

        engine::GameObject* twin =
            Body(e, root, (bike ? "DrivableBike" : "DrivableCar") + n, a, heading, v, bike);
        twin->AddComponent<physics::Rigidbody>()->SetMass(bike ? 220.f : 1300.f);
        twin->AddComponent<packages::VehiclePhysics>()->isBike = bike;
        auto* ai = twin->AddComponent<packages::AIVehicle>();
        ai->isBike = bike;
        ai->SetStatus(packages::AIVehicle::kEmptyEngineOff);
        auto* drivable = twin->AddComponent<packages::EnterExitVehicle>();
        drivable->CameraHeight = v.cameraHeight;
        drivable->CameraDistance = v.cameraDistance;
        engine::GameObject* twinSeat = e.CreateObject("Seat", twin);
        twinSeat->transform().SetLocalPosition(glm::vec3(-0.4f, 0.6f, 0.1f));
        engine::GameObject* exit = e.CreateObject("ExitPoint", twin);
        exit->transform().SetLocalPosition(glm::vec3(-1.8f, 0.f, 0.3f));
        drivable->seat = twinSeat;
        drivable->exitPoint = exit;
        // The twin is left active here and is hidden only by this part's OnStart. Switching it off
        // in this function would take away the first wake its health needs.
        twin->AddComponent<StartHidden>();
        manager->Vehicles.emplace_back(drivable);
    }
}

}  // namespace content
