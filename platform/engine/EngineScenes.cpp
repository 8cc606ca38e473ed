/*
 * Turns registered names into live scenes by running the builder stored for each name.
 * LoadSceneAsync queues an operation in loads_, AdvanceSceneLoads moves the front one forward, and
 * Activate does the actual swap. LoadScene uses the same queue but skips the timed wait, while
 * LoadSceneNow goes straight to Activate. The ids set during a load, activeSceneId_ and
 * buildingSceneId_, tie the new scene to what its builder makes.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

// The scene registry and loading: single or additive, at once or over time.

namespace engine {

void Engine::RegisterScene(const std::string& name, SceneBuilder build) {
    // Registering a name again replaces its builder; scenes already loaded from the old one stay
    // as they are.
    sceneBuilders_[name] = std::move(build);
}

bool Engine::HasScene(const std::string& name) const {
    return sceneBuilders_.count(name) > 0;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : sceneBuilders_) names.push_back(name);
    return names;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->additive_ = mode == LoadMode::Additive;
    op->duration_ = options_.sceneLoadSeconds;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        // An unknown name gives back an operation that is already done, so a caller polling it
        // doesn't wait forever. It never reaches Activate, so neither sceneLoaded nor completed is
        // raised for it.
        op->progress_ = 1.f;
        op->done_ = true;
        return op;
    }
    loads_.push_back(op);
    return op;
}

void Engine::LoadScene(const std::string& name, LoadMode mode) {
    auto op = LoadSceneAsync(name, mode);
    // The operation is already queued here, so the flag takes effect when AdvanceSceneLoads finds
    // it at the front; the current scene lives on until then.
    op->immediate_ = true;
}

// Builds the scene before returning, ahead of anything waiting in loads_. A builder may call this,
// which is why Activate has to cope with being nested.
void Engine::LoadSceneNow(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->additive_ = mode == LoadMode::Additive;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    Activate(op);
}

void Engine::AdvanceSceneLoads() {
    if (loads_.empty()) return;
    // One load at a time, in the order asked for: an operation held back by allowActivation_ also
    // holds up those queued behind it.
    auto op = loads_.front();
    if (!op->immediate_) {
        op->elapsed_ += unscaledDeltaTime_;
        // Progress stops at 0.9 until activation sets it to 1. With a duration of 2 s, 1 s elapsed
        // gives 0.45 and 2 s gives 0.9, where it stays while activation is not allowed.
        op->progress_ = op->duration_ > 0
                            ? static_cast<float>(std::min(0.9, 0.9 * op->elapsed_ / op->duration_))
                            : 0.9f;
    }
    bool loaded = op->immediate_ || op->elapsed_ + kTimeEpsilon >= op->duration_;
    if (loaded && (op->allowActivation_ || op->immediate_)) {
        loads_.erase(loads_.begin());
        Activate(op);
    }
}

// Destroys root objects and drops their scenes. With keepPersistent, the persistent scenes and
// their roots stay; an object whose id matches no scene goes either way.
void Engine::UnloadScenes(bool keepPersistent) {
    // Gathered first and destroyed afterwards, so objects_ isn't changed while it is being walked.
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (!o->Alive() || o->transform().parent()) continue;
        Scene* s = SceneById(o->sceneId_);
        if (keepPersistent && s && s->persistent) continue;
        roots.push_back(o.get());
    }
    DestroyNow(roots);
    std::erase_if(scenes_, [&](const Scene& s) { return !(keepPersistent && s.persistent); });
    if (!keepPersistent) persistentSceneId_ = 0;
    activeSceneId_ = 0;
}

void Engine::Activate(const std::shared_ptr<AsyncOperation>& op) {
    // A copy, so a builder that registers its own name again doesn't replace the function that is
    // running.
    auto builder = sceneBuilders_[op->sceneName_];
    LoadMode mode = op->additive_ ? LoadMode::Additive : LoadMode::Single;
    // Must come before the new scene is added, or the unload would take that one too.
    if (mode == LoadMode::Single) UnloadScenes(true);
    scenes_.push_back(Scene{nextSceneId_++, op->sceneName_, false});
    // Kept by value: a nested load can grow scenes_ and move its elements.
    int id = scenes_.back().id;
    // An additive load becomes the active scene only when there is no valid active one.
    if (mode == LoadMode::Single || !SceneById(activeSceneId_)) activeSceneId_ = id;
    // Put back after the build, so that when a builder loads another scene, the rest of the outer
    // build still belongs to the outer scene.
    int outerBuilding = buildingSceneId_;
    buildingSceneId_ = id;
    BeginBuild();
    if (builder) builder(*this);
    buildingSceneId_ = outerBuilding;
    EndBuild();
    // Set before the handlers run, so they see a finished operation; sceneLoaded is raised before
    // the operation's own completed event.
    op->progress_ = 1.f;
    op->done_ = true;
    CallGuarded(nullptr, "a scene-loaded handler",
                [&] { sceneLoaded.Invoke(op->sceneName_, mode); });
    CallGuarded(nullptr, "a scene load's completion", [&] { op->completed.Invoke(); });
}

std::string Engine::activeSceneName() const {
    for (auto& s : scenes_) {
        if (s.id == activeSceneId_) return s.name;
    }
    return "";
}

std::vector<std::string> Engine::loadedSceneNames() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) {
        if (!s.persistent) out.push_back(s.name);
    }
    return out;
}

// Persistent scenes don't count, since loadedSceneNames leaves them out.
bool Engine::IsSceneLoaded(const std::string& name) const {
    auto names = loadedSceneNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace engine
