/*
 * Small helpers from which the mission builders assemble scene objects and event handlers. The
 * object helpers create a named child and set it up in one call; the others return a function
 * that, when its event fires, calls the task or activity manager through the weak handle made by
 * On.
 */
#include "content/MissionPieces.h"

#include <string>

#include "game/missions/ActivityManager.h"
#include "game/missions/TaskManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"

using engine::GameObject;

namespace content {

GameObject* Place(engine::Engine& e, const std::string& name, GameObject* parent, glm::vec3 at) {
    GameObject* o = e.CreateObject(name, parent);
    o->transform().SetPosition(at);
    return o;
}

GameObject* Zone(engine::Engine& e, const std::string& name, GameObject* parent, glm::vec3 at,
                 glm::vec3 size) {
    GameObject* o = Place(e, name, parent, at);
    o->AddComponent<physics::BoxCollider>(size)->SetTrigger(true);
    return o;
}

ui::Button* Button(engine::Engine& e, const std::string& name, GameObject* parent,
                   std::function<void()> call) {
    // The returned pointer is for further setup only; the component belongs to the object created
    // here.
    auto* b = e.CreateObject(name, parent)->AddComponent<ui::Button>();
    b->onClick.Add(std::move(call));
    return b;
}

GameObject* Panel(engine::Engine& e, const std::string& name, GameObject* parent) {
    GameObject* o = e.CreateObject(name, parent);
    o->SetActive(false);
    return o;
}

std::function<void()> Complete(const MissionManagers& to) {
    return On(to.missions.get(), [](ActivityManager& m) { m.CurrentActivityComplete(); });
}

std::function<void()> Instruct(const MissionManagers& to, std::string text) {
    // The text is captured by value, since the event fires long after the caller's string may be
    // gone.
    return On(to.tasks.get(), [text](TaskManager& t) { t.GiveInstructions(text); });
}

std::function<void()> StartTimer(const MissionManagers& to, int seconds) {
    // The duration is fixed when the handler is made, so every firing starts the same count.
    return On(to.tasks.get(), [seconds](TaskManager& t) { t.StartMissionTimer(seconds); });
}

std::function<void()> StopTimer(const MissionManagers& to) {
    return On(to.tasks.get(), [](TaskManager& t) { t.StopMissionTimer(); });
}

}  // namespace content
