#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace engine {

class Engine;

// The engine's scene objects and their components: creation, look-up and
// destruction at the end of the frame, and the lists each stage of a frame
// walks.
class ObjectRegistry {
  public:
    explicit ObjectRegistry(Engine& engine) : engine_(engine) {}
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& from, glm::vec3 position = glm::vec3(0.f),
                            glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                            GameObject* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject* object);

    // Searches of the loaded scenes; like the platform this stands in for, only
    // active objects are found.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    template <class T>
    T* FindFirst() const {
        for (auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy()) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    std::size_t objectCount() const { return objects_.size() - unswept_; }
    // Whether the component is one of this engine's and not yet freed: a
    // callback may have destroyed its own component before it threw.
    bool Holds(const Component* component) const;
    // How many components one stage visits: those whose type overrides the
    // stage's callback, destroyed ones aside.
    std::size_t StageSize(StageCallback callback) const;

    // While a build scope is open, new components are attached but not
    // created; closing the outermost scope creates them all, so a scene or
    // template can wire its objects together before any of them wakes.
    void BeginBuild();
    void EndBuild();

  private:
    // Objects and components report their own changes; the frame loop walks
    // the stages; scenes tear down what they held.
    friend class Engine;
    friend class GameObject;
    friend class Component;
    friend class SceneLoader;

    // The components with work in one stage, in creation order, each with a
    // copy of whether it is live and started, so that a stage reads only the
    // components it calls. Removal leaves a hole in constant time; the holes
    // are closed at the end of a frame that made any, never while a stage
    // walks the list.
    struct StageList {
        static constexpr std::uint8_t kLive = 1;  // enabled on an active object, not destroyed
        static constexpr std::uint8_t kStarted = 2;
        std::vector<Component*> items;
        std::vector<std::uint8_t> states;
        std::size_t holes = 0;
        std::uint64_t additions = 0;  // bumped by every listing, which may move the vectors
    };

    static constexpr const char* kStageCallbackNames[kStageCallbackCount] = {
        "OnFixedStep", "OnFrame", "OnAfterFrame", "OnFocus", "OnPause", "OnLowMemory"};

    void OnComponentAttached(Component* c);
    void MarkLive(Component* c);
    // Called after a component's live, started or destroyed flag changed.
    void SyncStages(Component* c);
    void ActivateComponents(GameObject& object);
    void DeactivateComponents(GameObject& object);

    // Components that went live since the last frame get their start.
    void RunStarts();
    // Calls fn on every live component listed for the callback, in creation
    // order; those listed while it runs wait for the next stage.
    template <class F>
    void Visit(StageCallback callback, bool startedOnly, F&& fn);
    // The end of a frame: what was destroyed during it goes.
    void FlushDestroyed();
    // Destroys at once every root object whose scene `keep` does not keep.
    void DestroyRoots(const std::function<bool(int sceneId)>& keep);
    // Frees every object, for an engine going away.
    void FreeAll();

    // Destroys each tree at once, root by root in the order given; the memory
    // of everything destroyed is swept in one pass when the outermost call
    // ends, so tearing down N objects costs time linear in N.
    void DestroyNow(const std::vector<GameObject*>& roots);
    void DestroyTree(GameObject* root);
    void SweepDestroyed();
    void List(Component* c);
    void Unlist(Component* c);
    void CompactStages();
    void SwitchOff(const std::vector<GameObject*>& subtree);
    void CreateDeferred();

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    StageList stages_[kStageCallbackCount];
    std::vector<GameObject*> pendingDestroy_;
    int destroyDepth_ = 0;
    std::size_t unswept_ = 0;  // destroyed objects whose memory is not yet swept
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Ref<Component>> toStart_;  // live but not yet started
    int buildDepth_ = 0;
};

template <class F>
void ObjectRegistry::Visit(StageCallback callback, bool startedOnly, F&& fn) {
    StageList& list = stages_[static_cast<std::size_t>(callback)];
    const std::uint8_t want =
        startedOnly ? StageList::kLive | StageList::kStarted : StageList::kLive;
    const std::size_t n = list.items.size();
    // The loop is kept as bare as a plain loop of virtual calls: the arrays
    // are read through local pointers rather than through the vectors after
    // every call, and nothing but the call itself branches per component.
    // The target of each call is predicted from the branches taken just
    // before it, so every extra one per component (a prefetch's bounds
    // check, a guessed target, a jump around a reload) leaves less of that
    // history for the targets and costs more than it saves. A component
    // listed by a callback may move the arrays; the pointers are read again
    // then, out of the common path.
    //
    // What a callback throws is caught around the whole loop, which then
    // resumes after the component that threw: a try block costs nothing
    // until something is thrown, and the index it resumes from is live
    // across every call anyway.
    Component* const* items = list.items.data();
    const std::uint8_t* states = list.states.data();
    std::uint64_t additions = list.additions;
    std::size_t i = 0;
    for (;;) {
        try {
            for (; i < n; ++i) {
                if ((states[i] & want) != want) continue;
                fn(*items[i]);
                if (list.additions != additions) [[unlikely]] {
                    additions = list.additions;
                    items = list.items.data();
                    states = list.states.data();
                }
            }
            return;
        } catch (...) {
            LogThrown(list.items[i], kStageCallbackNames[static_cast<std::size_t>(callback)]);
            ++i;
            additions = list.additions;
            items = list.items.data();
            states = list.states.data();
        }
    }
}

}  // namespace engine
