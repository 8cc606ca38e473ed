/*
 * Builds the city's cars and bikes from one shared routine and fills the lane network they drive
 * on. The routine assembles body, physics, health, crew, AI and ramming parts, then ties them
 * together with callbacks that hold Refs, so a part that is gone is skipped. The AI vehicle's
 * status is the state they share: it switches the ramming damage on and off and decides what
 * happens when the vehicle is wrecked. Who owns the vehicle decides whether it can go back to the
 * pool.
 */
#include "content/CityVehicles.h"

#include <string>

#include "content/AudioClips.h"
#include "content/CityData.h"
#include "game/GameData.h"
#include "game/PoolManager.h"
#include "game/world/BikeComponents.h"
#include "game/world/CarComponents.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/PlayerVehicleDamage.h"
#include "game/world/PoliceManager.h"
#include "game/world/VehicleSeat.h"
#include "platform/engine/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/packages/Health.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace content {
namespace {

// Each sound gets a child object and a source of its own. Play on awake is turned off, or the
// sound would be heard as soon as the vehicle appears.
media::AudioSource* Sound(engine::Engine& e, engine::GameObject* parent, const char* name,
                          const char* clip) {
    auto* s = e.CreateObject(name, parent)->AddComponent<media::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(Clip(clip));
    return s;
}

// The ramming damage is the player's: it works only while he drives this
// vehicle, so traffic bumping into traffic or people wrecks and kills
// nothing (and raises no alert against him).
class RamWhileThePlayerDrives : public engine::Component {
  public:
    engine::Ref<packages::AIVehicle> ai;
    engine::Ref<PlayerVehicleDamage> ram;

  protected:
    // The status is polled each physics step, so getting in or out takes effect by the next one.
    // SetEnabled is called only when the state really changes.
    void OnFixedStep() override {
        PlayerVehicleDamage* r = ram.get();
        packages::AIVehicle* v = ai.get();
        if (!r || !v) return;
        bool on = v->status() == packages::AIVehicle::kPlayerDriving;
        if (r->enabled() != on) r->SetEnabled(on);
    }
};

// A mission's vehicle wrecked with no one on it: the wreck where it stood
// and the alert, as for any vehicle, but it stays where its mission can
// bring it back, switched off.
void WreckInPlace(engine::GameObject& vehicle, bool bike) {
    if (PoolManager* pools = PoolManager::Instance.get()) {
        engine::GameObject* wreck = pools->GetObjectFromPool(
            bike ? PoolManager::PoolKey::DestroyedBike : PoolManager::PoolKey::DestroyedCar);
        if (wreck) {
            // The wreck is placed before it is switched on, so it never shows at its old place in
            // the pool. It starts 1 above the vehicle's origin.
            wreck->transform().SetPosition(vehicle.transform().position() +
                                           glm::vec3(0.f, 1.f, 0.f));
            // glm takes w first, so this is the identity rotation: the wreck stands level even if
            // the vehicle had rolled over.
            wreck->transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
            wreck->SetActive(true);
        }
    }
    if (PoliceManager* police = PoliceManager::Instance()) police->AddToAlert(10.f);
    vehicle.SetActive(false);
}

// The values in which a car and a bike differ. The chassis is the full size of the box, while seat
// and handle are positions in the vehicle's own space.
struct Shape {
    glm::vec3 chassis;
    float mass;
    float health;
    glm::vec3 seat;
    glm::vec3 handle;
};

// The common builder behind BuildCar and BuildBike. Parts are added before the callbacks that
// refer to them, and the same bike flag must go to the physics, the AI and the choice of crew
// component, since the callbacks rely on them agreeing.
engine::GameObject* Vehicle(engine::Engine& e, engine::GameObject* parent, const char* name,
                            glm::vec3 at, float heading, const CityValues& v, bool bike,
                            bool aiDriving, VehicleOwner owner) {
    Shape s =
        bike
            ? Shape{{0.6f, 0.9f, 2.f}, 220.f, v.bikeHealth, {0.f, 0.9f, -0.1f}, {-0.9f, 0.f, 0.f}}
            : Shape{
                  {1.9f, 1.2f, 4.4f}, 1300.f, v.carHealth, {-0.4f, 0.6f, 0.1f}, {-1.6f, 0.f, 0.3f}};
    engine::GameObject* root = e.CreateObject(name, parent);
    root->SetLayer(v.Layer("Vehicle"));
    root->transform().SetPosition(at);
    root->transform().SetEulerAngles(glm::vec3(0.f, heading, 0.f));
    root->AddComponent<VehicleSeat>();
    auto* chassis = root->AddComponent<physics::BoxCollider>(s.chassis);
    // Keeps the underside of the box 0.45 above the origin. For a bike 0.9 high the centre is 0.45
    // + 0.45 = 0.9.
    chassis->SetCenter(glm::vec3(0.f, 0.45f + s.chassis.y / 2.f, 0.f));
    auto* body = root->AddComponent<physics::Rigidbody>();
    body->SetMass(s.mass);
    auto* physicsPart = root->AddComponent<packages::VehiclePhysics>();
    physicsPart->isBike = bike;
    // Only bikes override these three; a car keeps the defaults of the physics component.
    if (bike) {
        physicsPart->trackWidth = 0.5f;
        physicsPart->wheelBase = 1.4f;
        physicsPart->maxEngineForce = 900.f;
    }
    auto* hp = root->AddComponent<packages::Health>();
    hp->SetMaxHealth(s.health);

    engine::GameObject* seat = e.CreateObject("SitPoint", root);
    seat->transform().SetLocalPosition(s.seat);
    // The get-in zone sits beside the chassis on the negative x side. For a car it is 1.2 wide
    // around x = -1.6, so it runs from -2.2 to -1.0, just clear of the chassis edge at -0.95. The
    // tag and layer are set so that it can be told apart from other triggers.
    engine::GameObject* handle = e.CreateObject("HandleTrigger", root);
    handle->SetTag(v.handleTriggerTag);
    handle->SetLayer(v.Layer("Vehicle"));
    handle->transform().SetLocalPosition(s.handle);
    handle->AddComponent<physics::BoxCollider>(glm::vec3(1.2f, 2.f, 1.6f))->SetTrigger(true);

    // Points to whichever crew component is made below, so the fields common to both are filled in
    // once after the branch.
    VehicleCrew* crew = nullptr;
    if (bike) {
        auto* b = root->AddComponent<BikeComponents>();
        b->cameraViewSetting = {v.bikeFieldOfView, {0.f, 2.2f, -4.5f}, {0.f, 1.f, 0.f}};
        crew = b;
    } else {
        auto* c = root->AddComponent<CarComponents>();
        engine::GameObject* door = e.CreateObject("Door", root);
        door->transform().SetLocalPosition(glm::vec3(-0.95f, 0.8f, 0.6f));
        c->door = door;
        c->cameraViewSetting = {
            v.carFieldOfView, {0.f, v.cameraHeight, -v.cameraDistance}, {0.f, 1.2f, 0.f}};
        physicsPart->doorOpenSound = Sound(e, root, "DoorOpen", "car_door_open");
        physicsPart->doorCloseSound = Sound(e, root, "DoorClose", "car_door_close");
        crew = c;
    }
    crew->handleTrigger = handle;
    crew->sitPoint = seat;
    crew->deathSoundClips = {Clip("driver_scream_1"), Clip("driver_scream_2")};

    auto* ai = root->AddComponent<packages::AIVehicle>();
    ai->isBike = bike;
    // A ramp is a stretch of the road to drive over, not something to stop for.
    ai->obstacleMask =
        ~(v.Mask("Walkways") | v.Mask("PoliceSpawn") | v.Mask("Water") | v.Mask("Ramp"));
    ai->SetStatus(aiDriving ? packages::AIVehicle::kAIDriving
                            : packages::AIVehicle::kEmptyEngineOff);
    engine::Ref<VehicleCrew> crewRef = crew;
    // Puts someone on the seat when the vehicle is enabled in AI mode. The static casts are
    // unchecked and hold only because the captured flag is the one that chose the crew's type
    // above.
    ai->OnEnabledInAIMode.Add([crewRef, bike] {
        VehicleCrew* c = crewRef.get();
        if (!c) return;
        if (bike) {
            static_cast<BikeComponents*>(c)->AddBiker();
        } else {
            static_cast<CarComponents*>(c)->AddDriver();
        }
    });

    // Stays null for a mission's vehicle. The death handler below reads that as the sign to leave
    // the wreck in place and not return the vehicle to the pool.
    DestroyGameObject* ret = nullptr;
    engine::Ref<packages::AIVehicle> aiRef = ai;
    if (owner == VehicleOwner::City) {
        ret = root->AddComponent<DestroyGameObject>();
        ret->clearDistance = 1e9f;  // the city's own vehicles stay where they are
        // The component asks for the status when it needs it and holds no copy. If the AI part is
        // gone the answer is 0, parked and empty.
        ret->m_AIVehicleStatus = [aiRef] { return aiRef ? aiRef->status() : 0; };
    }

    auto* ram = root->AddComponent<PlayerVehicleDamage>();
    ram->damageThreshold = v.damageThreshold;
    ram->rb = body;
    ram->damageableLayers = v.Mask("HumanAI") | v.Mask("Police") | v.Mask("Vehicle");
    // Off from the start, so the vehicle does no ramming damage before the gate's first physics
    // step.
    ram->SetEnabled(false);
    auto* gate = root->AddComponent<RamWhileThePlayerDrives>();
    gate->ai = ai;
    gate->ram = ram;
    engine::Ref<PlayerVehicleDamage> ramRef = ram;
    engine::Ref<DestroyGameObject> retRef = ret;
    engine::Ref<engine::GameObject> self = root;
    // The order of the branches matters. A city vehicle driven by the player also has a return
    // component, so the test for the player has to come first, or his death in it would be handled
    // as an ordinary wreck.
    hp->onDeath.Subscribe([ramRef, retRef, aiRef, self, bike] {
        // Counted once here, whichever road the wreck takes below: the run's
        // summary tells every vehicle wrecked.
        ++GameData::VehiclesWrecked;
        // The vehicle the player drives ends the run with him; any other
        // leaves its wreck, raises the alert and goes back to the pool, or
        // (a mission's) stays with its mission.
        if (ramRef && aiRef && aiRef->status() == packages::AIVehicle::kPlayerDriving) {
            ramRef->OnPlayerCarDead();
        } else if (retRef) {
            retRef->ReturnVehicleToPool(true);
        } else if (self) {
            WreckInPlace(*self, bike);
        }
    });
    return root;
}

}  // namespace

engine::GameObject* BuildCar(engine::Engine& e, engine::GameObject* parent, const char* name,
                             glm::vec3 position, float heading, const CityValues& values,
                             bool aiDriving, VehicleOwner owner) {
    return Vehicle(e, parent, name, position, heading, values, false, aiDriving, owner);
}

engine::GameObject* BuildBike(engine::Engine& e, engine::GameObject* parent, const char* name,
                              glm::vec3 position, float heading, const CityValues& values,
                              bool aiDriving, VehicleOwner owner) {
    return Vehicle(e, parent, name, position, heading, values, true, aiDriving, owner);
}

// Clearing first lets the lanes be built again without doubling them. All lanes are added before
// any is connected, because Connect uses the index in city.lanes as the lane's number and may name
// one further down the list.
void BuildCityLanes(engine::Engine& e, const CityData& city) {
    auto& lanes = e.Service<packages::LaneNetwork>();
    lanes.Clear();
    for (const CityLane& lane : city.lanes) lanes.AddLane(lane.points, 50.f);
    for (std::size_t i = 0; i < city.lanes.size(); ++i) {
        for (std::size_t j = 0; j < city.lanes.size(); ++j) {
            const CityLane& a = city.lanes[i];
            const CityLane& b = city.lanes[j];
            // With lanes 1 to 2, 2 to 3 and 2 to 1, the first leads on to the second but not to
            // the third, which is the way back. A lane that ends where it began is not connected
            // to itself, by the same test.
            if (a.to == b.from && b.to != a.from)
                lanes.Connect(static_cast<int>(i), static_cast<int>(j));
        }
    }
}

}  // namespace content
