#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"

namespace engine {

class Engine;

enum class LoadMode { Single, Additive };

struct Scene {
    int id = 0;
    std::string name;
    bool persistent = false;  // the home of objects kept across loads
};

// The registry of scenes by name and their loading: single or additive, at
// once or over simulated time, one load at a time in the order asked.
class SceneLoader {
  public:
    using SceneBuilder = std::function<void(Engine&)>;

    SceneLoader(Engine& engine, double loadSeconds) : engine_(engine), loadSeconds_(loadSeconds) {}
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void RegisterScene(const std::string& name, SceneBuilder build);
    bool HasScene(const std::string& name) const;
    // Every registered scene, sorted.
    std::vector<std::string> sceneNames() const;
    // Activates at the start of the next frame.
    void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadMode mode = LoadMode::Single);
    // Builds and activates at once; for tests and the program's first scene.
    void LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
    std::string activeSceneName() const;
    std::vector<std::string> loadedSceneNames() const;
    bool IsSceneLoaded(const std::string& name) const;
    void UnloadUnusedAssets() { ++unloadUnusedAssetsCalls_; }
    // There is no managed heap to sweep here; the call is counted so callers
    // that must force a collection can be seen doing it.
    void CollectGarbage() { ++garbageCollections_; }
    int garbageCollections() const { return garbageCollections_; }
    int unloadUnusedAssetsCalls() const { return unloadUnusedAssetsCalls_; }
    // Simulated time an asynchronous load takes.
    void SetSceneLoadSeconds(double seconds) { loadSeconds_ = seconds; }
    Event<const std::string&, LoadMode> sceneLoaded;

  private:
    // The frame loop advances loads; new objects go to the scene being built
    // or the active one; an object reads back the scene it is in.
    friend class Engine;
    friend class ObjectRegistry;
    friend class GameObject;

    // Stage 2 of a frame: the first load in line moves on, and activates once
    // it is loaded and allowed to.
    void AdvanceSceneLoads();
    void Activate(const std::shared_ptr<AsyncOperation>& op);
    void UnloadScenes(bool keepPersistent);
    Scene& TargetScene();
    Scene* SceneById(int id);
    // The scene of objects kept across loads, made when first asked for.
    int PersistentSceneId();

    Engine& engine_;
    double loadSeconds_;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::vector<Scene> scenes_;
    int nextSceneId_ = 1;
    int activeSceneId_ = 0;
    int buildingSceneId_ = 0;
    int persistentSceneId_ = 0;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    int unloadUnusedAssetsCalls_ = 0;
    int garbageCollections_ = 0;
};

}  // namespace engine
