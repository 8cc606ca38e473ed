#include "content/Missions.h"

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/AudioClips.h"
#include "content/CityHud.h"
#include "content/MissionsFile.h"
#include "game/BGMusicManager.h"
#include "game/EnviormentSceneLoadManager.h"
#include "game/GameManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/BikeStuntMission.h"
#include "game/missions/ButtonAssignEvent.h"
#include "game/missions/CarTheftChallenge.h"
#include "game/missions/CashPickUp.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/DelayTriggerEvents.h"
#include "game/missions/GameAds.h"
#include "game/missions/OneTimeEventTrigger.h"
#include "game/missions/PoliceEscapeMission.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/missions/TimeDisplay.h"
#include "game/missions/TimelineController.h"
#include "game/missions/TimelineEvents.h"
#include "game/missions/TimelineManager.h"
#include "game/missions/TriggerEvents.h"
#include "game/ui/HudLinks.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "game/world/PoliceManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/Log.h"
#include "platform/media/PathFollower.h"
#include "platform/media/TimelinePlayer.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/character/GenericAction.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/packages/character/HealthItem.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectSize.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Log;
using nlohmann::json;

namespace content {
namespace {

// Every building block is reached through weak handles, so an event bound
// in the scene does nothing once its target is gone.
template <class T, class F>
std::function<void()> On(T* target, F call) {
    engine::Ref<T> ref = target;
    return [ref, call] {
        if (T* t = ref.get()) call(*t);
    };
}

glm::vec3 Vec(const json& j, glm::vec3 fallback = glm::vec3(0.f)) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const json& v : j) {
        if (!v.is_number()) return fallback;
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

GameObject* Place(engine::Engine& e, const std::string& name, GameObject* parent, glm::vec3 at) {
    GameObject* o = e.CreateObject(name, parent);
    o->transform().SetPosition(at);
    return o;
}

// A trigger volume the player can run or drive into.
GameObject* Zone(engine::Engine& e, const std::string& name, GameObject* parent, glm::vec3 at,
                 glm::vec3 size = glm::vec3(6.f, 4.f, 6.f)) {
    GameObject* o = Place(e, name, parent, at);
    o->AddComponent<physics::BoxCollider>(size)->SetTrigger(true);
    return o;
}

ui::Button* Button(engine::Engine& e, const std::string& name, GameObject* parent,
                   std::function<void()> call) {
    auto* b = e.CreateObject(name, parent)->AddComponent<ui::Button>();
    b->onClick.Add(std::move(call));
    return b;
}

GameObject* Panel(engine::Engine& e, const std::string& name, GameObject* parent) {
    GameObject* o = e.CreateObject(name, parent);
    o->SetActive(false);
    return o;
}

TaskManager* Tasks() {
    return TaskManager::Instance();
}

std::function<void()> Complete() {
    return [] {
        if (ActivityManager* m = ActivityManager::Instance()) m->CurrentActivityComplete();
    };
}

std::function<void()> Instruct(std::string text) {
    return [text] {
        if (TaskManager* t = Tasks()) t->GiveInstructions(text);
    };
}

std::function<void()> StartTimer(int seconds) {
    return [seconds] {
        if (TaskManager* t = Tasks()) t->StartMissionTimer(seconds);
    };
}

std::function<void()> StopTimer() {
    return [] {
        if (TaskManager* t = Tasks()) t->StopMissionTimer();
    };
}

struct Built {
    std::map<std::string, std::pair<GameObject*, TimelineController*>> cutscenes;
};

// ---- cutscenes

void BuildCutscene(engine::Engine& e, GameObject* root, const json& doc, Built& built) {
    std::string problem;
    auto asset = media::TimelineAsset::FromJson(doc, problem);
    if (!asset) {
        Log::Error("Missions: cutscene skipped: " + problem);
        return;
    }
    GameObject* scene = e.CreateObject("Cutscene_" + asset->name, root);
    scene->SetActive(false);
    auto* dir = scene->AddComponent<media::TimelinePlayer>();
    dir->asset = asset;
    auto* controller = scene->AddComponent<TimelineController>();
    controller->Dir = dir;
    auto* events = scene->AddComponent<TimelineEvents>();
    GameObject* cams = e.CreateObject("Cameras", scene);
    for (const char* shot : {"Wide", "Close"}) {
        auto* cam = e.CreateObject(shot, cams)->AddComponent<media::VirtualCamera>();
        cam->priority = 0;
        cam->followOffset = shot[0] == 'W' ? glm::vec3(0, 8, -20) : glm::vec3(0, 2, -4);
    }
    cams->SetActive(false);
    events->AllCameras = cams;
    engine::Ref<GameObject> sceneRef = scene;
    std::string name = asset->name;
    events->On_TimeLineStart.Add([name] { Log::Debug("Cutscene \"" + name + "\" started"); });
    events->On_TimeLineEnd.Add([name] { Log::Debug("Cutscene \"" + name + "\" ended"); });
    // The end of the timeline takes the presentation down with the object.
    dir->stopped.Subscribe([sceneRef] {
        if (GameObject* s = sceneRef.get()) s->SetActive(false);
    });
    built.cutscenes[name] = {scene, controller};
}

std::function<void()> PlayCutscene(Built& built, const std::string& name) {
    auto it = built.cutscenes.find(name);
    if (it == built.cutscenes.end()) return {};
    engine::Ref<GameObject> scene = it->second.first;
    engine::Ref<TimelineController> controller = it->second.second;
    return [scene, controller] {
        if (!scene || !controller) return;
        scene->SetActive(true);
        controller->Play();
    };
}

// The rewarded skip pauses the cutscene while the video plays, or the video
// would outlast it; the app's focus coming back as the ad closes resumes it,
// watched (it has jumped to its last half second) or not.
class SkipPanelResume : public engine::Component {
  public:
    bool waiting = false;

  protected:
    void OnFocus(bool focused) override {
        if (!focused || !waiting) return;
        waiting = false;
        if (QZ::TimelineManager* m = QZ::TimelineManager::Instance()) m->SkipTimelinePanel(false);
    }
};

void BuildCutsceneUi(engine::Engine& e, GameObject* canvas) {
    GameObject* root = e.CreateObject("TimelineManager", canvas);
    auto* manager = root->AddComponent<QZ::TimelineManager>();
    GameObject* bars = Panel(e, "CinematicBars", root);
    manager->CinematicBars = bars;
    auto* subtitle = e.CreateObject("SubtitleText", root)->AddComponent<ui::Text>();
    subtitle->gameObject().SetActive(false);
    manager->SubtitleText = subtitle;
    engine::Ref<QZ::TimelineManager> ref = manager;
    manager->SkipButton = Button(e, "SkipButton", root, [ref] {
        if (!ref) return;
        if (TimelineController* current = ref->CurrentTimeline.get()) current->SkipTimeline();
    });
    auto* resume = root->AddComponent<SkipPanelResume>();
    engine::Ref<SkipPanelResume> resumeRef = resume;
    manager->SkipButtonWithAd = Button(e, "SkipButtonWithAd", root, [ref, resumeRef] {
        if (!ref || !ref->CurrentTimeline) return;
        ref->SkipTimelinePanel(true);
        if (resumeRef) resumeRef->waiting = true;
        // No video ready: the failure resumes it at once.
        ref->WatchVideoToSkip();
    });
    manager->SkipButton->gameObject().SetActive(false);
    manager->SkipButtonWithAd->gameObject().SetActive(false);
}

// ---- missions

Activity* MissionRoot(engine::Engine& e, GameObject* parent, const json& m) {
    GameObject* o = e.CreateObject("Mission_" + m.value("name", std::string("?")), parent);
    auto* a = o->AddComponent<Activity>();
    a->RewardCash = m.value("reward", 0);
    a->LevelName = m.value("name", std::string());
    a->LevelObjective = m.value("objective", std::string());
    if (m.contains("instruction")) a->OnObjectiveAccept.Add(Instruct(m.value("instruction", "")));
    return a;
}

CheckPoints* Course(engine::Engine& e, GameObject* root, const json& points) {
    auto* course = root->AddComponent<CheckPoints>();
    course->CheckPointAudio = Clip("coin_pickup");
    int n = 0;
    for (const json& p : points) {
        GameObject* point = Zone(e, "CheckPoint" + std::to_string(n++), root, Vec(p));
        point->SetActive(false);
        auto* trigger = point->AddComponent<TriggerEvents>();
        trigger->OnTrigger_Enter.Add(On(course, [](CheckPoints& c) { c.PointReached(); }));
        course->Points.emplace_back(point);
    }
    return course;
}

void CashAlong(engine::Engine& e, GameObject* root, const json& cash) {
    int n = 0;
    for (const json& p : cash) {
        GameObject* o = Zone(e, "MissionCash" + std::to_string(n++), root, Vec(p), glm::vec3(2.f));
        o->AddComponent<CashPickUp>()->value = 20;
    }
}

void BuildCheckpointMission(engine::Engine& e, Activity* a, const json& m, Built& built) {
    GameObject* root = &a->gameObject();
    CheckPoints* course = Course(e, root, m.value("points", json::array()));
    CashAlong(e, root, m.value("cash", json::array()));
    if (auto play = PlayCutscene(built, m.value("cutscene", ""))) a->OnObjectiveAccept.Add(play);
    a->OnObjectiveAccept.Add(On(course, [](CheckPoints& c) { c.StartCheckPoints(); }));
    a->OnObjectiveAccept.Add(StartTimer(m.value("time", 120)));
    course->LastPoint_Reached.Add(StopTimer());
    course->LastPoint_Reached.Add(Complete());
    a->Level_Failed.Add(On(course, [](CheckPoints& c) { c.ResetCheckPoints(); }));
}

void BuildBikeMission(engine::Engine& e, Activity* a, const json& m) {
    GameObject* root = &a->gameObject();
    auto* mission = root->AddComponent<BikeStuntMission>();
    CheckPoints* course = Course(e, root, m.value("points", json::array()));
    mission->CheckPoints = course;
    mission->BikePos = Place(e, "BikePos", root, Vec(m.value("bike", json())));
    GameObject* bike = Zone(e, "StuntBike", root, Vec(m.value("bike", json())), glm::vec3(2.f));
    bike->SetTag("Bike");
    auto* health = bike->AddComponent<packages::Health>();
    health->SetMaxHealth(200.f);
    mission->Bike = health;
    // Getting on: the bike's zone puts "Ride" on the action button.
    bike->AddComponent<TriggerEvents>();
    auto* ride = bike->AddComponent<ButtonAssignEvent>();
    ride->BtnImage = "icon_bike";
    ride->Button_OnClick.Add(On(mission, [](BikeStuntMission& b) { b.GetOnbikeAction(); }));
    mission->GetOnBike.Add(On(course, [](CheckPoints& c) { c.StartCheckPoints(); }));
    mission->GetOnBike.Add(Instruct("Jump the ramp, then ride the course."));
    a->In_It.Add(On(mission, [](BikeStuntMission& b) { b.ResetMission(); }));
    health->OnDead.Add([] {
        if (ActivityManager* m = ActivityManager::Instance()) {
            m->CurrentActivityFailed("Bike Destroyed", 1, false);
        }
    });

    json rampDoc = m.value("ramp", json::object());
    GameObject* rampObject = Zone(e, "StuntRamp", root, Vec(rampDoc.value("center", json())),
                                  Vec(rampDoc.value("size", json()), glm::vec3(4, 3, 8)));
    auto* ramp = rampObject->AddComponent<QuickTimeRampEvent>();
    ramp->RewardCash = rampDoc.value("reward", 20);
    ramp->Tags = {"Player", "Bike"};
    auto* cam = e.CreateObject("RampCamera", rampObject)->AddComponent<media::VirtualCamera>();
    cam->priority = 50;
    cam->gameObject().SetActive(false);
    ramp->VirtualCamera = cam;

    // A moment to land before the pay-out.
    auto* finish = root->AddComponent<DelayTriggerEvents>();
    finish->Delay_Event.Add(Complete());
    float delay = m.value("finishDelay", 1.5f);
    course->LastPoint_Reached.Add(
        On(finish, [delay](DelayTriggerEvents& d) { d.TriggerEvent(delay); }));
}

std::vector<engine::Ref<GameObject>> Guards(engine::Engine& e, GameObject* root, const json& at,
                                            const char* prefix, const char* tag,
                                            std::vector<engine::Ref<GameObject>>& places) {
    std::vector<engine::Ref<GameObject>> guards;
    int n = 0;
    for (const json& p : at) {
        std::string id = std::to_string(n++);
        GameObject* place = Place(e, std::string(prefix) + "Post" + id, root, Vec(p));
        GameObject* guard = Place(e, std::string(prefix) + id, root, Vec(p));
        guard->SetTag(tag);
        guard->AddComponent<packages::Health>()->SetMaxHealth(150.f);
        guard->AddComponent<packages::CharacterBrain>()->kind =
            packages::CharacterBrain::Kind::Shooter;
        guards.emplace_back(guard);
        places.emplace_back(place);
    }
    return guards;
}

void BuildCarTheftMission(engine::Engine& e, Activity* a, const json& m, Built& built) {
    GameObject* root = &a->gameObject();
    auto* theft = root->AddComponent<CarTheftChallenge>();
    GameObject* start = Zone(e, "TheftStart", root, Vec(m.value("start", json())), glm::vec3(20.f));
    GameObject* end = Zone(e, "TheftGarage", root, Vec(m.value("end", json())), glm::vec3(8.f));
    theft->StartTrigger = start;
    theft->EndTrigger = end;
    GameObject* carPlace = Place(e, "SportsCarPos", root, Vec(m.value("car", json())));
    theft->SpecialCarPos = carPlace;
    GameObject* car =
        Zone(e, "SportsCar", carPlace, Vec(m.value("car", json())), glm::vec3(2, 1.5f, 4));
    car->SetTag("Vehicle");
    theft->SpecialCar = car;
    theft->Enemies = Guards(e, root, m.value("guards", json::array()), "YardGuard", "Enemy",
                            theft->EnemiesPositions);
    a->In_It.Add(On(theft, [](CarTheftChallenge& t) { t.OnMissionStart(); }));
    a->OnObjectiveAccept.Add([startRef = engine::Ref<GameObject>(start)] {
        if (startRef) startRef->SetActive(true);
    });
    auto* yard = start->AddComponent<TriggerEvents>();
    yard->OnTrigger_Enter.Add(Instruct("Take the sports car."));
    // Taking the car: the action button in the car's zone, once per life of
    // the mission object the getaway cutscene rolls.
    car->AddComponent<TriggerEvents>();
    auto* steal = car->AddComponent<ButtonAssignEvent>();
    steal->BtnImage = "icon_car";
    auto* once = car->AddComponent<OneTimeEventTrigger>();
    if (auto play = PlayCutscene(built, m.value("cutscene", ""))) once->OnAction.Add(play);
    engine::Ref<OneTimeEventTrigger> onceRef = once;
    steal->Button_OnClick.Add([onceRef] {
        if (onceRef) onceRef->PerformAction();
    });
    steal->Button_OnClick.Add([endRef = engine::Ref<GameObject>(end)] {
        if (endRef) endRef->SetActive(true);
    });
    steal->Button_OnClick.Add(Instruct("Bring the car to the garage."));
    auto* garage = end->AddComponent<TriggerEvents>();
    garage->Tags = {"Player", "Vehicle"};
    garage->OnTrigger_Enter.Add(Complete());
    start->SetActive(false);
    end->SetActive(false);
}

void BuildShipmentMission(engine::Engine& e, Activity* a, const json& m) {
    GameObject* root = &a->gameObject();
    auto* shipment = root->AddComponent<ShipmentShutDown>();
    GameObject* van = Zone(e, "ShipmentVan", root, glm::vec3(0.f), glm::vec3(2.5f, 2.5f, 5.f));
    van->SetTag("Vehicle");
    auto* cart = van->AddComponent<media::PathFollower>();
    for (const json& p : m.value("path", json::array())) cart->waypoints.push_back(Vec(p));
    auto* health = van->AddComponent<packages::Health>();
    health->SetMaxHealth(m.value("vanHealth", 300.f));
    shipment->cart = cart;
    shipment->VanHealth = health;
    a->In_It.Add(On(shipment, [](ShipmentShutDown& s) {
        s.ResetMission();
        s.SetCartSpeed(false);  // it leaves once the objective is read
    }));
    a->OnObjectiveAccept.Add(On(shipment, [](ShipmentShutDown& s) { s.SetCartSpeed(true); }));
    a->OnObjectiveAccept.Add(StartTimer(m.value("time", 150)));
    health->OnDead.Add(On(shipment, [](ShipmentShutDown& s) {
        s.SetCartSpeed(false);
        if (TaskManager* t = Tasks()) t->StopMissionTimer();
        s.MissionFailed();
    }));
    cart->reachedEnd.Add(StopTimer());
    cart->reachedEnd.Add(Complete());
}

void BuildPoliceEscapeMission(engine::Engine& e, Activity* a, const json& m) {
    GameObject* root = &a->gameObject();
    auto* escape = root->AddComponent<PoliceEscapeMission>();
    escape->Enemies = Guards(e, root, m.value("police", json::array()), "Chaser", "Police",
                             escape->EnemiesPositions);
    int stars = m.value("stars", 3);
    a->OnObjectiveAccept.Add([stars] {
        PoliceManager* police = PoliceManager::Instance();
        if (!police) return;
        for (int i = 0; i < stars && police->currentAlertLevel < police->maxAlertLevel; ++i) {
            police->IncreaseAlert(1);
        }
    });
    a->OnObjectiveAccept.Add(StartTimer(m.value("time", 60)));
    GameObject* safehouse =
        Zone(e, "SafeHouse", root, Vec(m.value("safehouse", json())), glm::vec3(10.f));
    auto* door = safehouse->AddComponent<TriggerEvents>();
    door->Tags = {"Player", "Vehicle"};
    door->OnTrigger_Enter.Add(StopTimer());
    door->OnTrigger_Enter.Add(Complete());
}

// ---- phone

void BuildPhone(engine::Engine& e, GameObject* canvas, GameObject* world, const json& doc) {
    GameObject* root = e.CreateObject("MobileManager", canvas);
    auto* phone = root->AddComponent<MobileManager>();
    GameObject* panel = Panel(e, "MobilePanel", root);
    phone->MobilePanel = panel;
    GameObject* menu = e.CreateObject("MenuPanel", panel);
    phone->MenuPanel = menu;
    GameObject* notes = Panel(e, "StickyNotesPanel", panel);
    phone->StickyNotesPanel = notes;
    phone->StickyNotesScroller = e.CreateObject("StickyNotesScroller", notes);
    phone->MessagePanel = Panel(e, "MessagePanel", panel);
    GameObject* pad = Panel(e, "DialPadPanel", panel);
    phone->DialPadPanel = pad;
    phone->DialedNumber = e.CreateObject("DialedNumber", pad)->AddComponent<ui::Text>();
    phone->CheatCodeActivatedText = Panel(e, "CheatCodeActivatedText", canvas);
    phone->ArrowDownSprite = "arrow_down";
    phone->ArrowUpSprite = "arrow_up";
    phone->AnimationStartValue = {300.f, 80.f};
    phone->AnimationEndValue = {300.f, 360.f};

    Button(e, "PhoneButton", canvas, On(phone, [](MobileManager& p) { p.OpenMobilePanel(); }));
    Button(e, "PhoneBackButton", panel,
           On(phone, [](MobileManager& p) { p.CloseMobilePanel(true); }));
    Button(e, "NotesButton", menu,
           On(phone, [](MobileManager& p) { p.OpenStickyNotesPanel(true); }));
    Button(e, "NotesBackButton", notes,
           On(phone, [](MobileManager& p) { p.OpenStickyNotesPanel(false); }));
    Button(e, "MessagesButton", menu,
           On(phone, [](MobileManager& p) { p.OpenMessagePanel(true); }));
    Button(e, "MessagesBackButton", phone->MessagePanel.get(),
           On(phone, [](MobileManager& p) { p.OpenMessagePanel(false); }));
    Button(e, "DialPadButton", menu, On(phone, [](MobileManager& p) { p.OpenDialPadPanel(true); }));
    Button(e, "DialPadBackButton", pad,
           On(phone, [](MobileManager& p) { p.OpenDialPadPanel(false); }));
    for (int k = 0; k <= 9; ++k) {
        std::string key = std::to_string(k);
        Button(e, "DialKey" + key, pad,
               On(phone, [key](MobileManager& p) { p.PressDialButton(key); }));
    }
    Button(e, "DialCrossButton", pad, On(phone, [](MobileManager& p) { p.PressCrossBtn(); }));
    Button(e, "DialCallButton", pad, On(phone, [](MobileManager& p) { p.PressDial(); }));

    int pages = doc.value("tutorialPages", 2);
    for (int i = 0; i < pages; ++i) {
        GameObject* page = Panel(e, "PhoneTutorial" + std::to_string(i), panel);
        phone->TutorialPanels.emplace_back(page);
        if (i + 1 < pages) {
            Button(e, "PhoneTutorialNext" + std::to_string(i), page,
                   On(phone, [i](MobileManager& p) { p.ShowTutorial(i + 1); }));
        } else {
            Button(e, "PhoneTutorialDone", page,
                   On(phone, [](MobileManager& p) { p.CompleteTutorial(); }));
        }
    }

    int n = 0;
    for (const json& note : doc.value("notes", json::array())) {
        std::string id = std::to_string(n);
        StickyNotes s;
        s.CheatCodeNum = note.value("code", std::string());
        GameObject* box = e.CreateObject("StickyNote" + id, phone->StickyNotesScroller.get());
        s.Parent = box->AddComponent<ui::RectSize>();
        s.Parent->SetSizeDelta(phone->AnimationStartValue);
        s.DropArrow = e.CreateObject("Arrow", box)->AddComponent<ui::Image>();
        s.DropArrow->SetSprite(phone->ArrowDownSprite);
        s.DetailsObject = Panel(e, "Details", box);
        e.CreateObject("Title", box)->AddComponent<ui::Text>()->SetText(note.value("title", ""));
        s.DetailsObject->AddComponent<ui::Text>()->SetText(s.CheatCodeNum);
        Button(e, "SelectNote" + id, box,
               On(phone, [n](MobileManager& p) { p.SelectStickyNote(n); }));
        Button(e, "DialNote" + id, s.DetailsObject.get(),
               On(phone, [n](MobileManager& p) { p.DialStickyNote(n); }));
        phone->Notes.push_back(std::move(s));
        ++n;
    }

    phone->SpawnPos = Place(e, "CheatSpawnPoint", world, Vec(doc.value("spawn", json())));
    auto vehicle = [](const char* name, float health) {
        return engine::Template(name, [health](GameObject& made) {
            made.SetTag("Vehicle");
            made.AddComponent<physics::BoxCollider>(glm::vec3(2.f, 1.6f, 4.5f));
            made.AddComponent<packages::Health>()->SetMaxHealth(health);
        });
    };
    phone->Lemo = vehicle("Limousine", 400.f);
    phone->MosterTruck = vehicle("MonsterTruck", 800.f);
    phone->LuxuryCar = vehicle("LuxuryCar", 300.f);
    phone->Bus = vehicle("Bus", 900.f);
    phone->Van = vehicle("CheatVan", 500.f);
    for (const json& w : doc.value("weather", json::array())) {
        GameObject* weather = Panel(e, "Weather" + w.get<std::string>(), world);
        weather->AddComponent<media::ParticleSystem>()->loop = true;
        phone->WeatherParticles.emplace_back(weather);
    }
}

// ---- pickups and ramps

void BuildPickups(engine::Engine& e, GameObject* world, const json& list) {
    int n = 0;
    for (const json& p : list) {
        std::string kind = p.value("kind", std::string());
        std::string id = std::to_string(n++);
        glm::vec3 at = Vec(p.value("position", json()));
        if (kind == "cash") {
            auto* cash =
                Zone(e, "CashPickUp" + id, world, at, glm::vec3(2.f))->AddComponent<CashPickUp>();
            cash->value = p.value("value", 20);
            cash->WithAd = p.value("withAd", false);
        } else if (kind == "health") {
            GameObject* o = Zone(e, "HealthPickUp" + id, world, at, glm::vec3(2.f));
            auto* item = o->AddComponent<packages::HealthItem>();
            engine::Ref<GameObject> self = o;
            item->OnReached.Add([self] {
                UiManager* hud = UiManager::Instance();
                if (hud && self) hud->EnableGetHealthPanel(self.get());
            });
        } else if (kind == "gun") {
            GameObject* o = Zone(e, "GunPickUp" + id, world, at, glm::vec3(2.f));
            auto* gun = o->AddComponent<packages::GenericActionTrigger>();
            gun->WithAd = p.value("withAd", false);
            gun->actionAnimation = "PickUp";
            std::string weapon = p.value("weapon", std::string("Pistol"));
            engine::Ref<GameObject> self = o;
            // The action key in the pickup asks the HUD; the action itself
            // (free, paid or watched for) gives the gun.
            gun->OnPressActionInput.Add([] {
                if (UiManager* hud = UiManager::Instance()) hud->PickGunTrigger();
            });
            gun->OnDoAction.Add([self, weapon] {
                Log::Debug("Missions: " + weapon + " picked up");
                if (self) self->SetActive(false);
            });
        } else {
            Log::Error("Missions: unknown pickup \"" + kind + "\" skipped");
        }
    }
}

void BuildRamps(engine::Engine& e, GameObject* world, const json& list) {
    int n = 0;
    for (const json& r : list) {
        // Named apart from the city's ramps of the same places, so that a
        // scenario line can find the stunt trigger by its name.
        GameObject* o =
            Zone(e, "StuntRamp" + std::to_string(n++), world, Vec(r.value("center", json())),
                 Vec(r.value("size", json()), glm::vec3(4, 3, 8)));
        auto* ramp = o->AddComponent<QuickTimeRampEvent>();
        ramp->RewardCash = r.value("reward", 20);
        ramp->Tags = {"Player", "Vehicle"};
        auto* cam = e.CreateObject("RampCamera", o)->AddComponent<media::VirtualCamera>();
        cam->priority = 50;
        cam->gameObject().SetActive(false);
        ramp->VirtualCamera = cam;
    }
}

void BuildFrom(engine::Engine& e, EnviormentSceneLoadManager* load, const json& doc) {
    GameObject* canvas = e.CreateObject("MissionCanvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* world = e.CreateObject("MissionWorld");

    GameObject* tasksObject = e.CreateObject("TaskManager", world);
    auto* tasks = tasksObject->AddComponent<TaskManager>();
    tasks->SpawnPosition = Place(e, "SpawnPosition", world, Vec(doc.value("spawn", json())));

    GameObject* countdownObject = e.CreateObject("TimeCountDownManager", canvas);
    auto* countdown = countdownObject->AddComponent<TimeCountDownManager>();
    countdown->CountDownPanel = Panel(e, "CountDownPanel", canvas);
    countdown->timerText =
        e.CreateObject("TimerText", countdown->CountDownPanel.get())->AddComponent<ui::Text>();
    auto* clock = e.CreateObject("Clock", canvas)->AddComponent<TimeDisplay>();
    clock->timeDisplay = e.CreateObject("ClockText", canvas)->AddComponent<ui::Text>();

    BuildCutsceneUi(e, canvas);
    Built built;
    GameObject* cutscenes = e.CreateObject("Cutscenes", world);
    for (const json& c : doc.value("cutscenes", json::array()))
        BuildCutscene(e, cutscenes, c, built);

    GameObject* managerObject = e.CreateObject("ActivityManager", world);
    auto* missions = managerObject->AddComponent<ActivityManager>();
    for (const json& m : doc.value("missions", json::array())) {
        std::string kind = m.value("kind", std::string());
        Activity* a = MissionRoot(e, world, m);
        if (kind == "checkpoints") {
            BuildCheckpointMission(e, a, m, built);
        } else if (kind == "bikestunt") {
            BuildBikeMission(e, a, m);
        } else if (kind == "cartheft") {
            BuildCarTheftMission(e, a, m, built);
        } else if (kind == "shipment") {
            BuildShipmentMission(e, a, m);
        } else if (kind == "policeescape") {
            BuildPoliceEscapeMission(e, a, m);
        } else {
            Log::Error("Missions: mission \"" + a->LevelName + "\" has an unknown kind \"" + kind +
                       "\"");
        }
        missions->Activites.push_back({m.value("index", 0), a});
    }

    BuildPhone(e, canvas, world, doc.value("phone", json::object()));
    BuildPickups(e, world, doc.value("pickups", json::array()));
    BuildRamps(e, world, doc.value("ramps", json::array()));

    if (load) {
        engine::Engine* engine = &e;
        load->In_IT.Add([engine] { WireHudOffers(*engine); });
        load->In_IT.Add(On(missions, [](ActivityManager& m) { m.InIt(); }));
    }
}

}  // namespace

void WireHudOffers(engine::Engine& e) {
    // The HUD's doubled reward and end-of-mission interstitials ask through
    // its own slots; when no facade has filled them, they take ours.
    if (!AdsLink::ShowRewardedVideoAd && GameAds::Present()) {
        AdsLink::ShowRewardedVideoAd = GameAds::ShowRewardedVideoAd;
        AdsLink::ShowInterestitial = GameAds::ShowInterestitial;
    }
    // The countdown's warning plays on the music manager's timer source.
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        media::AudioSource* timer = music->SfxTimerSource.get();
        if (timer && !timer->clip()) {
            timer->SetClip(std::make_shared<const media::AudioClip>("mission_timer", 15.f));
        }
    }
    UiManager* hud = UiManager::Instance();
    if (!hud) {
        // A gameplay scene without its HUD would offer missions to no one.
        Log::Debug("Missions: no HUD in the scene, building the city HUD");
        hud = BuildHud(e);
    }
    if (!hud) {
        Log::Error("Missions: no HUD for the pickup offers");
        return;
    }
    if (hud->gameObject().transform().root()->transform().Find("GetCashButton")) return;
    auto wire = [&](const engine::Ref<GameObject>& panel, const char* name,
                    void (UiManager::*op)()) {
        GameObject* parent = panel.get();
        if (!parent) return;
        engine::Ref<UiManager> ref = hud;
        Button(e, name, parent, [ref, op] {
            if (UiManager* h = ref.get()) (h->*op)();
        });
    };
    wire(hud->GetCashAdPanel, "GetCashButton", &UiManager::GetCashwithAD);
    wire(hud->GetCashAdPanel, "AvoidCashButton", &UiManager::AvoidGetCash);
    wire(hud->GetHealthPanel, "HealthAdButton", &UiManager::GethealthWithAd);
    wire(hud->GetHealthPanel, "HealthCoinsButton", &UiManager::GethealthWithCoins);
    wire(hud->GetHealthPanel, "AvoidHealthButton", &UiManager::AvoidGetHealth);
    wire(hud->PickGunAdPanel, "GunAdButton", &UiManager::WatchadToGetGun);
    wire(hud->PickGunAdPanel, "GunCoinsButton", &UiManager::PickGunWithCoins);
    wire(hud->PickGunAdPanel, "AvoidGunButton", &UiManager::AvoidWatchAdToGetGun);
    if (!hud->CashPickUpParticles) {
        hud->CashPickUpParticles = e.CreateObject("CashPickUpParticles", &hud->gameObject())
                                       ->AddComponent<media::ParticleSystem>();
    }
    if (!hud->AddHealthParticles) {
        hud->AddHealthParticles = e.CreateObject("AddHealthParticles", &hud->gameObject())
                                      ->AddComponent<media::ParticleSystem>();
    }
    GameManager* game = GameManager::Instance();
    GameObject* player = game ? game->Player.get() : nullptr;
    if (player) {
        if (!hud->PlayerHealthController) {
            hud->PlayerHealthController = player->GetComponent<packages::Health>();
        }
        if (!hud->Genericaction) {
            auto* action = player->GetComponent<packages::GenericAction>();
            hud->Genericaction = action ? action : player->AddComponent<packages::GenericAction>();
        }
        if (MobileManager* phone = MobileManager::Instance()) {
            engine::Ref<packages::ThirdPersonController> motor =
                player->GetComponent<packages::ThirdPersonController>();
            // The package has a walking and a running pace and one jump
            // height; the phone's running and sprint speeds are those two.
            phone->PlayerController.SetSpeeds = [motor](float running, float sprint) {
                if (!motor) return;
                motor->walkSpeed = running;
                motor->runSpeed = sprint;
            };
            phone->PlayerController.SetJump = [motor](float jumpHeight, float) {
                if (motor) motor->jumpHeight = jumpHeight;
            };
        }
    }
}

void BuildMissionsFrom(engine::Engine& engine, EnviormentSceneLoadManager* load,
                       const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = engine::ReadInputFile(path, &problem);
    if (!text) {
        Log::Error("Missions: " + path + " " + problem + "; the city has no missions");
        return;
    }
    const std::optional<json> doc = MissionsFile::Parse(*text, problem);
    if (!doc) {
        Log::Error("Missions: " + path + ": " + problem + "; the city has no missions");
        return;
    }
    try {
        BuildFrom(engine, load, *doc);
    } catch (const json::exception& e) {
        Log::Error(std::string("Missions: ") + path +
                   " has a field of the wrong type: " + e.what());
    }
}

void BuildMissions(engine::Engine& engine, EnviormentSceneLoadManager& load) {
    BuildMissionsFrom(engine, &load, AssetPath("missions.json"));
}

}  // namespace content
