/*
 * Keeps scene builders by name and turns load requests into built scenes. Queued loads wait in
 * loads_, and AdvanceSceneLoads works only on the front one; LoadSceneNow skips the queue. Both
 * paths end in Activate, which for a single load first clears the non-persistent scenes, then runs
 * the builder and raises the events. Scene ids start at 1, so 0 stands for no scene in the active,
 * building and persistent ids.
 */
#include "platform/engine/SceneLoader.h"

#include <algorithm>

#include "platform/engine/Engine.h"

// The scene registry and loading: single or additive, at once or over time.

namespace engine {

void SceneLoader::RegisterScene(const std::string& name, SceneBuilder build) {
    // Registering a name again replaces its builder.
    sceneBuilders_[name] = std::move(build);
}

bool SceneLoader::HasScene(const std::string& name) const {
    return sceneBuilders_.count(name) > 0;
}

std::vector<std::string> SceneLoader::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : sceneBuilders_) names.push_back(name);
    return names;
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(const std::string& name,
                                                            LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->additive_ = mode == LoadMode::Additive;
    // Fixed at the request: a later SetSceneLoadSeconds changes only loads asked for after it.
    op->duration_ = loadSeconds_;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        // Marked done but never queued, so a caller polling the operation does not wait for a load
        // that will not run.
        op->progress_ = 1.f;
        op->done_ = true;
        return op;
    }
    loads_.push_back(op);
    return op;
}

void SceneLoader::LoadScene(const std::string& name, LoadMode mode) {
    auto op = LoadSceneAsync(name, mode);
    op->immediate_ = true;
}

void SceneLoader::LoadSceneNow(const std::string& name, LoadMode mode) {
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

void SceneLoader::AdvanceSceneLoads() {
    if (loads_.empty()) return;
    // Only the front load moves, so one held back by allowActivation_ also holds up those behind
    // it, immediate ones included.
    auto op = loads_.front();
    if (!op->immediate_) {
        op->elapsed_ += engine_.Time().unscaledDeltaTime();
        // Progress stops at 0.9 until Activate sets 1: with a duration of 2 s, 0.5 s elapsed gives
        // 0.225.
        op->progress_ = op->duration_ > 0
                            ? static_cast<float>(std::min(0.9, 0.9 * op->elapsed_ / op->duration_))
                            : 0.9f;
    }
    bool loaded = op->immediate_ || op->elapsed_ + FrameClock::kEpsilon >= op->duration_;
    if (loaded && (op->allowActivation_ || op->immediate_)) {
        // Taken off the queue before activation, since the builder or a handler may queue further
        // loads; op keeps the operation alive.
        loads_.erase(loads_.begin());
        Activate(op);
    }
}

void SceneLoader::UnloadScenes(bool keepPersistent) {
    // Roots go before the scene entries, because the predicate looks up each root's scene in
    // scenes_.
    engine_.Objects().DestroyRoots([&](int sceneId) {
        Scene* s = SceneById(sceneId);
        return keepPersistent && s && s->persistent;
    });
    std::erase_if(scenes_, [&](const Scene& s) { return !(keepPersistent && s.persistent); });
    if (!keepPersistent) persistentSceneId_ = 0;
    activeSceneId_ = 0;
}

void SceneLoader::Activate(const std::shared_ptr<AsyncOperation>& op) {
    // A copy, so a builder that registers its own name again does not replace the function being
    // run.
    auto builder = sceneBuilders_[op->sceneName_];
    LoadMode mode = op->additive_ ? LoadMode::Additive : LoadMode::Single;
    if (mode == LoadMode::Single) UnloadScenes(true);
    scenes_.push_back(Scene{nextSceneId_++, op->sceneName_, false});
    int id = scenes_.back().id;
    // An additive scene becomes active only when no active scene exists.
    if (mode == LoadMode::Single || !SceneById(activeSceneId_)) activeSceneId_ = id;
    // Saved and restored because a builder may call LoadSceneNow, which nests another build inside
    // this one.
    int outerBuilding = buildingSceneId_;
    buildingSceneId_ = id;
    engine_.Objects().BeginBuild();
    if (builder) builder(engine_);
    buildingSceneId_ = outerBuilding;
    engine_.Objects().EndBuild();
    op->progress_ = 1.f;
    op->done_ = true;
    CallGuarded(nullptr, "a scene-loaded handler",
                [&] { sceneLoaded.Invoke(op->sceneName_, mode); });
    CallGuarded(nullptr, "a scene load's completion", [&] { op->completed.Invoke(); });
}

std::string SceneLoader::activeSceneName() const {
    for (auto& s : scenes_) {
        if (s.id == activeSceneId_) return s.name;
    }
    return "";
}

std::vector<std::string> SceneLoader::loadedSceneNames() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) {
        if (!s.persistent) out.push_back(s.name);
    }
    return out;
}

bool SceneLoader::IsSceneLoaded(const std::string& name) const {
    auto names = loadedSceneNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The reference points into scenes_, so adding or unloading a scene can invalidate it.
Scene& SceneLoader::TargetScene() {
    int id = buildingSceneId_ ? buildingSceneId_ : activeSceneId_;
    if (Scene* s = SceneById(id)) return *s;
    scenes_.push_back(Scene{nextSceneId_++, "Untitled", false});
    activeSceneId_ = scenes_.back().id;
    return scenes_.back();
}

Scene* SceneLoader::SceneById(int id) {
    for (auto& s : scenes_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

int SceneLoader::PersistentSceneId() {
    if (!persistentSceneId_) {
        scenes_.push_back(Scene{nextSceneId_++, "DontDestroyOnLoad", true});
        persistentSceneId_ = scenes_.back().id;
    }
    return persistentSceneId_;
}

}  // namespace engine
