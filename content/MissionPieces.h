#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Ref.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
namespace ui {
class Button;
}
class ActivityManager;
class TaskManager;

namespace content {

// Every building block is reached through weak handles, so an event bound
// in the scene does nothing once its target is gone.
template <class T, class F>
std::function<void()> On(T* target, F call) {
    engine::Ref<T> ref = target;
    return [ref, call] {
        if (T* t = ref.get()) call(*t);
    };
}

engine::GameObject* Place(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                          glm::vec3 at);

// A trigger volume the player can run or drive into.
engine::GameObject* Zone(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                         glm::vec3 at, glm::vec3 size = glm::vec3(6.f, 4.f, 6.f));

ui::Button* Button(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                   std::function<void()> call);

// An object made inactive, shown when its owner opens it.
engine::GameObject* Panel(engine::Engine& e, const std::string& name, engine::GameObject* parent);

// The scene's mission managers, wired into the missions' steps as they are
// built.
struct MissionManagers {
    engine::Ref<TaskManager> tasks;
    engine::Ref<ActivityManager> missions;
};

// Calls into the mission loop, bound as scene events; each does nothing once
// its manager is gone.
std::function<void()> Complete(const MissionManagers& to);
std::function<void()> Instruct(const MissionManagers& to, std::string text);
std::function<void()> StartTimer(const MissionManagers& to, int seconds);
std::function<void()> StopTimer(const MissionManagers& to);

}  // namespace content
