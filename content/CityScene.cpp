/*
 * Assembles the city in two parts: BuildCityWorld creates the world, the HUD, traffic, police and
 * pedestrian spawning, and BuildCityController creates the pools and equips the player. The two
 * sides meet in CityWiring, which holds references from the first part and joins them to the
 * player when the city is enabled. By then the GameManager must know its player and the player
 * must have its DriveVehicle, or those links are left out. Both parts read the same CityData, and
 * its layer names tie areas, spawners and masks together.
 */
#include "content/CityScene.h"

#include <cmath>
#include <string>

#include "content/AudioClips.h"
#include "content/CityData.h"
#include "content/CityGeometry.h"
#include "content/CityHud.h"
#include "content/CityVehicles.h"
#include "content/RunAssets.h"
#include "game/GameManager.h"
#include "game/missions/TaskManager.h"
#include "game/ui/UiManager.h"
#include "game/world/AIContoller.h"
#include "game/world/CreateAI.h"
#include "game/world/DriveVehicle.h"
#include "game/world/HelicopterAI.h"
#include "game/world/MiniMapCamera.h"
#include "game/world/PoliceManager.h"
#include "game/world/PoliceVehicleCatch.h"
#include "game/world/WaterRespawner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VirtualCamera.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/ShooterMeleeInput.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"  // before the player, which needs it whole
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"

namespace content {
namespace {

// Until a task manager with its own respawn point is in the scene, whatever
// falls into the water comes back at the lake's respawn point.
class LakeRespawn : public engine::Component {
  public:
    // Read when something falls in, not when the handler is connected, so both may be set after
    // the component is added.
    glm::vec3 point{0.f};
    float heading = 0.f;

  protected:
    void OnCreate() override {
        auto& signals = gameObject().engine().Service<engine::Signals>();
        signals.Connect<WaterRespawner::ObjectFellIn>(*this, [this](const auto& fell) {
            // Tested at each fall, so the task manager takes over as soon as it exists and this
            // handler needs no disconnecting.
            if (TaskManager::Instance()) return;
            fell.Obj.SetPosition(point);
            fell.Obj.SetEulerAngles(glm::vec3(0.f, heading, 0.f));
        });
    }
};

// Wires what needs the controller scene's player once the city wakes, which
// the load manager does only after the player and managers are there.
class CityWiring : public engine::Component {
  public:
    // BuildCityWorld fills these three before the city wakes. OnEnable tests each one and skips
    // the links of any that is null.
    engine::Ref<MiniMapCamera> minimap;
    engine::Ref<AIContoller> budget;
    engine::Ref<UiManager> hud;

    // Depth first, the object itself before its children, and the first match wins, so names
    // should be unique below the start. It doesn't test the active state, which matters because
    // GetInVehicleButton and VehicleControls start hidden. `o` must not be null.
    static engine::GameObject* FindBelow(engine::GameObject* o, const std::string& name) {
        if (o->name() == name) return o;
        for (engine::GameObject* c : o->transform().children()) {
            if (engine::GameObject* f = FindBelow(c, name)) return f;
        }
        return nullptr;
    }

  protected:
    void OnEnable() override {
        GameManager* gm = GameManager::Instance();
        if (!gm) {
            engine::Log::Debug("GamePlay: the city woke without a game manager");
            return;
        }
        if (MiniMapCamera* m = minimap.get()) m->player = gm->Player.get();
        // Started here and not in BuildPedestrianBudget, since the player isn't there yet when the
        // budget is built.
        if (AIContoller* b = budget.get()) b->Init();
        engine::GameObject* player = gm->Player.get();
        DriveVehicle* drive = player ? player->GetComponent<DriveVehicle>() : nullptr;
        // DriveVehicle is added by BuildCityController; if that hasn't run for this player, the
        // controls stay unlinked.
        if (drive && hud) {
            // The controls are siblings of the HUD object and not its children, so the search has
            // to start at the top of the tree.
            engine::GameObject* root = hud->gameObject().transform().root();
            auto group = [root](const char* name) -> ui::CanvasGroup* {
                engine::GameObject* o = FindBelow(root, name);
                return o ? o->GetComponent<ui::CanvasGroup>() : nullptr;
            };
            drive->getInVehicle = FindBelow(root, "GetInVehicleButton");
            drive->characterComponents.CharacterControls = group("CharacterControls");
            drive->characterComponents.VehicleControls = group("VehicleControls");
        }
    }
};

void BuildVehicles(engine::Engine& e, engine::GameObject* root, const CityData& city) {
    const CityValues& v = city.values;
    BuildCityLanes(e, city);
    engine::GameObject* parked = root;
    int n = 0;
    for (const CityVehicle& p : city.parkedVehicles) {
        // One counter serves both kinds: a car, a bike and a car become ParkedCar0, ParkedBike1
        // and ParkedCar2. The last argument of the build calls is false for parked vehicles and
        // true for traffic.
        std::string name = (p.bike ? "ParkedBike" : "ParkedCar") + std::to_string(n++);
        if (p.bike) {
            BuildBike(e, parked, name.c_str(), p.position, p.heading, v, false);
        } else {
            BuildCar(e, parked, name.c_str(), p.position, p.heading, v, false);
        }
    }
    // Traffic starts spread over the lanes, every few lanes one vehicle.
    engine::GameObject* traffic = root;
    int total = v.trafficCars + v.trafficBikes;
    // Without lanes there is no traffic; the test also keeps the modulo below from dividing by
    // zero.
    for (int i = 0; i < total && !city.lanes.empty(); ++i) {
        // Steps of 37 spread neighbours apart: with 100 lanes, vehicles 0 to 3 take lanes 0, 37,
        // 74 and 11. No lane repeats before all are used, as long as the number of lanes is not a
        // multiple of 37.
        const CityLane& lane = city.lanes[(static_cast<std::size_t>(i) * 37) % city.lanes.size()];
        glm::vec3 a = lane.points.front(), b = lane.points.back();
        // 30 percent of the way from the first point to the last: a lane from x = 0 to x = 100
        // starts its vehicle at x = 30.
        glm::vec3 at = a + (b - a) * 0.3f;
        // With x before z, heading 0 points along +z and 90 along +x.
        float heading = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
        // Cars take the first indices and bikes the rest: with 10 cars and 4 bikes, 10 to 13 are
        // bikes.
        bool bike = i >= v.trafficCars;
        std::string name = (bike ? "TrafficBike" : "TrafficCar") + std::to_string(i);
        if (bike) {
            BuildBike(e, traffic, name.c_str(), at, heading, v, true);
        } else {
            BuildCar(e, traffic, name.c_str(), at, heading, v, true);
        }
    }
}

void BuildPolice(engine::Engine& e, engine::GameObject* root, const CityValues& v) {
    engine::GameObject* object = e.CreateObject("PoliceManager", root);
    auto* police = object->AddComponent<PoliceManager>();
    auto* source = object->AddComponent<media::AudioSource>();
    source->SetPlayOnAwake(false);
    police->Source = source;
    for (const std::string& name : v.policeSounds) police->PoliceSounds.push_back(Clip(name));
    police->alertThreshold = v.alertThreshold;
    // The same layer name that BuildCityWorld gives the police spawn areas; the two must change
    // together.
    police->WayPointsLayer = v.Mask("PoliceSpawn");
    // Both layers are needed, because pooled police stand on Police and the other pooled
    // characters on HumanAI.
    police->HumanAiLayer = v.Mask("HumanAI") | v.Mask("Police");
}

AIContoller* BuildPedestrianBudget(engine::Engine& e, engine::GameObject* root,
                                   const CityValues& v) {
    engine::GameObject* object = e.CreateObject("AIController", root);
    auto* budget = object->AddComponent<AIContoller>();
    budget->NpcCount = v.npcCount;
    auto* spawner = object->AddComponent<CreateAI>();
    spawner->HumanInstantiateTime = v.humanInstantiateTime;
    spawner->offsetDistanceHumans = v.offsetDistanceHumans;
    // Matches the layer of the sidewalk areas built by BuildAreas.
    spawner->WayPointsLayer = v.Mask("Walkways");
    spawner->HumanAILayer = v.Mask("HumanAI");
    // Returned so that CityWiring can start it later.
    return budget;
}

// Waypoint areas are static, at the scene's root like the buildings.
void BuildAreas(engine::Engine& e, const std::vector<CityArea>& areas, int layer) {
    for (const CityArea& a : areas) {
        engine::GameObject* o = e.CreateObject(a.name);
        o->SetLayer(layer);
        o->transform().SetPosition(a.center);
        // A trigger, so the area can be found by its layer without blocking anyone who walks
        // through it.
        o->AddComponent<physics::BoxCollider>(a.size)->SetTrigger(true);
        o->AddComponent<packages::WaypointArea>()->waypoints = a.waypoints;
    }
}

MiniMapCamera* BuildSky(engine::Engine& e, engine::GameObject* root, const CityData& city) {
    const CityValues& v = city.values;
    engine::GameObject* heli = e.CreateObject("PoliceHelicopter", root);
    // Starts level with its hover height and one radius behind the player's start along z: a start
    // at the origin, a height of 20 and a radius of 15 give (0, 20, -15).
    heli->transform().SetPosition(city.playerStart + glm::vec3(0.f, v.hoverHeight, -v.radius));
    auto* ai = heli->AddComponent<HelicopterAI>();
    ai->hoverHeight = v.hoverHeight;
    ai->moveSpeed = v.moveSpeed;
    ai->rotateSpeed = v.rotateSpeed;
    ai->radius = v.radius;
    ai->fallSpeed = v.fallSpeed;
    ai->shootInterval = v.shootInterval;
    // A child of the helicopter, so it moves and turns with it.
    ai->firePoint = e.CreateObject("FirePoint", heli);
    ai->explosionEffect = engine::Template("Explosion", [](engine::GameObject& made) {
        auto* boom = made.AddComponent<media::AudioSource>();
        // The clip is looked up when an explosion is made, not while the city is being built.
        boom->SetClip(Clip("explosion"));
    });

    engine::GameObject* minimap = e.CreateObject("MiniMapCamera", root);
    // Turned 90 degrees about x to look straight down. The camera has no player to follow until
    // CityWiring sets one.
    minimap->transform().SetEulerAngles(glm::vec3(90.f, 0.f, 0.f));
    auto* cam = minimap->AddComponent<MiniMapCamera>();
    cam->offset = v.minimapOffset;
    return cam;
}

}  // namespace

UiManager* BuildCityWorld(engine::Engine& e, engine::GameObject* cityRoot) {
    const CityData* city = RunAssets::City(e);
    if (!city) {
        engine::Log::Error("GamePlay: no city to build");
        return nullptr;
    }
    engine::GameObject* root = cityRoot;
    // Held in a local so that the bytes stay alive during the CityNavMesh call; when it is null,
    // CityNavMesh reads the file itself.
    const std::shared_ptr<const std::string> baked = RunAssets::TakeNavMesh(e);
    e.Service<nav::NavMeshService>().SetMesh(CityNavMesh(*city, baked.get()));
    // Static parts at the scene's root (see BuildCityGeometry); the living
    // city under its root, which wakes with the controller scene.
    BuildCityGeometry(e, nullptr, *city);
    BuildAreas(e, city->sidewalkAreas, city->values.Layer("Walkways"));
    BuildAreas(e, city->policeSpawnAreas, city->values.Layer("PoliceSpawn"));
    // Made before the traffic swaps and the wiring, which both take the HUD.
    UiManager* hud = BuildHud(e);
    // At this point the root of the HUD's tree is still its canvas, so this moves the canvas with
    // all panels under the city, and they wake with it.
    hud->gameObject().transform().root()->transform().SetParent(root);
    BuildVehicles(e, root, *city);
    BuildTrafficSwaps(e, root, *city, hud);
    BuildPolice(e, root, city->values);
    auto* wiring = e.CreateObject("CityWiring", root)->AddComponent<CityWiring>();
    wiring->budget = BuildPedestrianBudget(e, root, city->values);
    wiring->hud = hud;
    wiring->minimap = BuildSky(e, root, *city);
    if (!city->water.empty()) {
        engine::GameObject* lake = e.CreateObject("LakeRespawn", root);
        auto* respawn = lake->AddComponent<LakeRespawn>();
        // All water shares the first volume's respawn point, whichever one the object fell into.
        respawn->point = city->water.front().respawn;
        respawn->heading = city->water.front().respawnHeading;
    }
    return hud;
}

// The pools come first and are built even when there is no player; the rest needs both the city
// and the player.
void BuildCityController(engine::Engine& e, engine::GameObject* player) {
    BuildCityPools(e);
    const CityData* city = RunAssets::City(e);
    if (!city || !player) return;
    const CityValues& v = city->values;
    player->SetLayer(v.Layer("Player"));
    player->transform().SetPosition(city->playerStart);
    player->transform().SetEulerAngles(glm::vec3(0.f, city->playerHeading, 0.f));
    player->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f)
        ->SetCenter(glm::vec3(0.f, 0.9f, 0.f));
    // Not kinematic, unlike the pooled characters, so physics moves the player; the frozen
    // rotation keeps collisions from tipping the capsule over.
    auto* body = player->AddComponent<physics::Rigidbody>();
    body->SetMass(80.f);
    body->SetFreezeRotation(true);
    auto* controller = player->AddComponent<packages::ThirdPersonController>();
    controller->attackMask = v.Mask("HumanAI") | v.Mask("Police");
    // Everything except these three layers is ground. Without the exclusions the player's own
    // capsule or a waypoint area's box could count as something to stand on.
    controller->groundMask = ~(v.Mask("Player") | v.Mask("Walkways") | v.Mask("PoliceSpawn"));
    player->AddComponent<packages::ShooterMeleeInput>();
    player->AddComponent<media::Animator>();
    auto* drive = player->AddComponent<DriveVehicle>();
    drive->characterComponents.myRigidbody = body;
    // Fetched from the player, so the collider and the input must already have been added above.
    drive->characterComponents.myCollider = player->GetComponent<physics::CapsuleCollider>();
    drive->characterComponents.m_CharacterInput =
        player->GetComponent<packages::ShooterMeleeInput>();
    for (media::VirtualCamera* cam : e.Objects().FindAll<media::VirtualCamera>()) {
        // If no camera has this name, CharacterCamera stays unset.
        if (cam->gameObject().name() == "OnFootCamera")
            drive->characterComponents.CharacterCamera = cam;
    }
    if (engine::GameObject* rig = e.Objects().Find("CameraRig")) {
        auto* vehicleCam =
            e.CreateObject("VehicleCamera", rig)->AddComponent<media::VirtualCamera>();
        vehicleCam->priority = 30;
        // Disabled from the start, so its priority has no effect while the player is on foot.
        vehicleCam->SetEnabled(false);
        drive->characterComponents.VehicleCamera = vehicleCam;
    }
    player->AddComponent<packages::EnterExitPlayer>();
    auto* sensor = player->AddComponent<PoliceVehicleCatch>();
    sensor->vehicleTags = v.policeVehicleTags;
    sensor->PoliceLayer = v.Mask("Police");
    sensor->detectionRadius = v.catchRadius;
    // Health is not added here: it must already be on the player, or a death won't reach the HUD.
    if (auto* health = player->GetComponent<packages::Health>()) {
        health->OnDead.Add([] {
            // The HUD is looked up at the moment of death, so the handler keeps no pointer to it
            // and does nothing when there is none.
            if (UiManager* hud = UiManager::Instance()) hud->LevelFailed();
        });
    }
}

}  // namespace content
