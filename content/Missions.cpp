#include "content/Missions.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/Cutscenes.h"
#include "content/HudAdWiring.h"
#include "content/MissionPieces.h"
#include "content/MissionTasks.h"
#include "content/MissionsFile.h"
#include "content/Phone.h"
#include "content/Pickups.h"
#include "content/Ramps.h"
#include "game/EnviormentSceneLoadManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/missions/TimeDisplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Log;
using nlohmann::json;

namespace content {
namespace {

// The mission countdown's panel and the clock of the day on the canvas.
void BuildClocks(engine::Engine& e, GameObject* canvas) {
    GameObject* countdownObject = e.CreateObject("TimeCountDownManager", canvas);
    auto* countdown = countdownObject->AddComponent<TimeCountDownManager>();
    countdown->CountDownPanel = Panel(e, "CountDownPanel", canvas);
    countdown->timerText =
        e.CreateObject("TimerText", countdown->CountDownPanel.get())->AddComponent<ui::Text>();
    auto* clock = e.CreateObject("Clock", canvas)->AddComponent<TimeDisplay>();
    clock->timeDisplay = e.CreateObject("ClockText", canvas)->AddComponent<ui::Text>();
}

void BuildFrom(engine::Engine& e, EnviormentSceneLoadManager* load, const json& doc) {
    GameObject* canvas = e.CreateObject("MissionCanvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* world = e.CreateObject("MissionWorld");

    GameObject* tasksObject = e.CreateObject("TaskManager", world);
    auto* tasks = tasksObject->AddComponent<TaskManager>();
    tasks->SpawnPosition = Place(e, "SpawnPosition", world, Vec(doc.value("spawn", json())));
    BuildClocks(e, canvas);

    BuildCutsceneUi(e, canvas);
    Cutscenes cutscenes;
    GameObject* cutsceneRoot = e.CreateObject("Cutscenes", world);
    for (const json& c : doc.value("cutscenes", json::array()))
        BuildCutscene(e, cutsceneRoot, c, cutscenes);

    GameObject* managerObject = e.CreateObject("ActivityManager", world);
    auto* missions = managerObject->AddComponent<ActivityManager>();
    for (const json& m : doc.value("missions", json::array())) {
        Activity* a = BuildMission(e, world, m, cutscenes);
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

namespace {

// The missions file checked whole; none, with "Missions: PATH ..." in
// `problem`.
std::optional<json> ReadMissions(const std::string& path, std::string& problem) {
    std::string why;
    const std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        problem = "Missions: " + path + " " + why;
        return std::nullopt;
    }
    std::optional<json> doc = MissionsFile::Parse(*text, &why);
    if (!doc) problem = "Missions: " + path + ": " + why;
    return doc;
}

}  // namespace

std::string MissionsProblem() {
    std::string problem;
    ReadMissions(AssetPath("missions.json"), problem);
    return problem;
}

void BuildMissionsFrom(engine::Engine& engine, EnviormentSceneLoadManager* load,
                       const std::string& path) {
    std::string problem;
    const std::optional<json> doc = ReadMissions(path, problem);
    if (!doc) {
        Log::Error(problem + "; the city has no missions");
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
