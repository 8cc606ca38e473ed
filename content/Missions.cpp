/*
 * Reads the missions data and builds the mission side of the city from it. Both entry points end
 * in BuildFrom, one with a file parsed from a path, the other with the one RunAssets provides; if
 * there is none, they log why and build nothing. BuildFrom creates the managers and cutscenes
 * first, because the missions bind to them. Play starts later, when the load manager's In_IT event
 * wires the HUD and calls InIt on the mission manager.
 */
#include "content/Missions.h"

#include <memory>
#include <optional>
#include <string>

#include "content/Assets.h"
#include "content/Cutscenes.h"
#include "content/HudAdWiring.h"
#include "content/MissionPieces.h"
#include "content/MissionTasks.h"
#include "content/MissionsFile.h"
#include "content/Phone.h"
#include "content/Pickups.h"
#include "content/Ramps.h"
#include "content/RunAssets.h"
#include "game/EnviormentSceneLoadManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/missions/TimeDisplay.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Log;

namespace content {
namespace {

// The mission countdown's panel and the clock of the day on the canvas;
// returns the countdown.
TimeCountDownManager* BuildClocks(engine::Engine& e, GameObject* canvas) {
    // The countdown component sits beside its panel, not inside it, so hiding the panel does not
    // switch the countdown off.
    GameObject* countdownObject = e.CreateObject("TimeCountDownManager", canvas);
    auto* countdown = countdownObject->AddComponent<TimeCountDownManager>();
    countdown->CountDownPanel = Panel(e, "CountDownPanel", canvas);
    countdown->timerText =
        e.CreateObject("TimerText", countdown->CountDownPanel.get())->AddComponent<ui::Text>();
    auto* clock = e.CreateObject("Clock", canvas)->AddComponent<TimeDisplay>();
    clock->timeDisplay = e.CreateObject("ClockText", canvas)->AddComponent<ui::Text>();
    return countdown;
}

void BuildFrom(engine::Engine& e, EnviormentSceneLoadManager* load, const MissionsFile& file) {
    GameObject* canvas = e.CreateObject("MissionCanvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* world = e.CreateObject("MissionWorld");

    GameObject* tasksObject = e.CreateObject("TaskManager", world);
    auto* tasks = tasksObject->AddComponent<TaskManager>();
    tasks->SpawnPosition = Place(e, "SpawnPosition", world, file.spawn);
    tasks->countdown = BuildClocks(e, canvas);

    BuildCutsceneUi(e, canvas);
    // Filled before the missions are built, since their builders look their cutscenes up in it; it
    // lives only until this function returns.
    Cutscenes cutscenes;
    GameObject* cutsceneRoot = e.CreateObject("Cutscenes", world);
    for (const auto& timeline : file.cutscenes) BuildCutscene(e, cutsceneRoot, timeline, cutscenes);

    GameObject* managerObject = e.CreateObject("ActivityManager", world);
    auto* missions = managerObject->AddComponent<ActivityManager>();
    const MissionManagers managers{tasks, missions};
    for (const Mission& m : file.missions) {
        Activity* a = BuildMission(e, world, m, cutscenes, managers);
        // The index from the file travels with the Activity, so a mission is known by that number
        // and not by its place in the list.
        missions->Activites.push_back({m.index, a});
    }

    engine::Ref<MobileManager> phone = BuildPhone(e, canvas, world, file.phone);
    BuildPickups(e, world, file.pickups);
    BuildRamps(e, world, file.ramps);

    // Without a load manager the objects are still built, but nothing here wires the HUD or starts
    // the mission loop.
    if (load) {
        engine::Engine* engine = &e;
        engine::Ref<ActivityManager> sequence = missions;
        // The HUD is wired when the event fires, not during the build. The phone and the mission
        // manager are held weakly and may be gone by then; the engine is a plain pointer and must
        // outlive the event.
        load->In_IT.Add([engine, sequence, phone] {
            if (UiManager* hud = WireHudOffers(*engine, phone.get()))
                hud->links.missions = sequence;
        });
        load->In_IT.Add(On(missions, [](ActivityManager& m) { m.InIt(); }));
    }
}

}  // namespace

// On failure returns null and sets `problem` to the path and the reason, for the caller to log; on
// success `problem` is left untouched.
std::shared_ptr<const MissionsFile> ReadMissions(const std::string& path, std::string& problem) {
    std::string why;
    const std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        problem = "Missions: " + path + " " + why;
        return nullptr;
    }
    std::optional<MissionsFile> file = MissionsFile::Parse(*text, &why);
    if (!file) {
        problem = "Missions: " + path + ": " + why;
        return nullptr;
    }
    return std::make_shared<const MissionsFile>(std::move(*file));
}

void BuildMissionsFrom(engine::Engine& engine, EnviormentSceneLoadManager* load,
                       const std::string& path) {
    std::string problem;
    // The parsed file is held only for this build and released afterwards.
    if (const std::shared_ptr<const MissionsFile> file = ReadMissions(path, problem)) {
        BuildFrom(engine, load, *file);
    } else {
        Log::Error(problem + "; the city has no missions");
    }
}

void BuildMissions(engine::Engine& engine, EnviormentSceneLoadManager& load) {
    std::string problem;
    // The file stays the property of RunAssets; on null, `problem` carries the reason for the log.
    if (const MissionsFile* file = RunAssets::Missions(engine, problem)) {
        BuildFrom(engine, &load, *file);
    } else {
        Log::Error(problem + "; the city has no missions");
    }
}

}  // namespace content
