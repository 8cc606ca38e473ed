/*
 * Creates scene objects, runs their components' hooks as they switch on and off, and destroys them
 * in two steps: Destroy marks and queues, then FlushDestroyed runs the last hooks and frees. Each
 * component sits in one list per stage callback it has, with a state byte beside it that mirrors
 * its live, started and destroying flags, so a change to those flags must be followed by
 * SyncStages. While a build is open, hooks are held back until the outermost EndBuild.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

// Scene objects and their components: creation, activation, destruction at
// the end of the frame, and look-ups.

namespace engine {

namespace {
// Parents come before their children. Callers walk this copy, so a hook that moves or adds
// children does not disturb their loop.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (GameObject* c : root->transform().children()) CollectSubtree(c, out);
}
}  // namespace

// The scene being built wins over the active one. If neither id finds a scene, an "Untitled" one
// is made and becomes active.
Scene& Engine::TargetScene() {
    int id = buildingSceneId_ ? buildingSceneId_ : activeSceneId_;
    if (Scene* s = SceneById(id)) return *s;
    scenes_.push_back(Scene{nextSceneId_++, "Untitled", false});
    activeSceneId_ = scenes_.back().id;
    return scenes_.back();
}

Scene* Engine::SceneById(int id) {
    for (auto& s : scenes_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) {
        go->transform().SetParent(parent, false);
    } else {
        // Only a root gets a scene id here; a parented object is placed by its parent alone.
        go->sceneId_ = TargetScene().id;
    }
    return go;
}

GameObject* Engine::Instantiate(const Template& from, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
    // Holding the hooks means OnCreate first runs with the template built and the position and
    // rotation set.
    BeginBuild();
    GameObject* root = CreateObject(from.name(), parent);
    from.Build(*root);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndBuild();
    return root;
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    // With builds nested two deep, the inner end takes the depth from 2 to 1 and runs nothing; the
    // outer one reaches 0 and runs the held hooks. An unmatched call at 0 does nothing.
    if (buildDepth_ > 0 && --buildDepth_ == 0) CreateDeferred();
}

void Engine::CreateDeferred() {
    // The size is read afresh each turn, so objects that a hook appends to the list are visited
    // too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        bool pending = std::any_of(o->components_.begin(), o->components_.end(),
                                   [](auto& c) { return !c->created_; });
        if (pending) ActivateComponents(*o);
    }
}

void Engine::OnComponentAttached(Component* c) {
    // Listed even when the hooks must wait, because SyncStages and Unlist write through the slots
    // assigned here.
    List(c);
    if (buildDepth_ > 0 || !c->owner_->activeInHierarchy()) return;
    // Set before the call, so that activation triggered from inside OnCreate does not run it a
    // second time.
    c->created_ = true;
    CallGuarded(c, "OnCreate", [c] { c->OnCreate(); });
    // All conditions are tested after OnCreate, which may itself destroy, disable, enable or
    // deactivate.
    if (!c->destroying_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy()) {
        MarkLive(c);
        CallGuarded(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Engine::ActivateComponents(GameObject& object) {
    if (buildDepth_ > 0) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            // Tested for each component, since a hook of an earlier one may have switched the
            // object off or destroyed it.
            if (o->destroyPending_ || !o->activeInHierarchy()) break;
            Component* c = o->components_[i].get();
            if (c->destroying_) continue;
            if (!c->created_) {
                c->created_ = true;
                CallGuarded(c, "OnCreate", [c] { c->OnCreate(); });
            }
            if (!c->destroying_ && c->enabled_ && !c->live_ && o->activeInHierarchy()) {
                MarkLive(c);
                CallGuarded(c, "OnEnable", [c] { c->OnEnable(); });
            }
        }
    }
}

void Engine::DeactivateComponents(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    SwitchOff(subtree);
}

// Switching an object off and destroying it both end its components'
// routines and take back their enable call.
void Engine::SwitchOff(const std::vector<GameObject*>& subtree) {
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                SyncStages(c);
                CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is marked, which hides it from the look-ups at once, but only its top is
    // queued because DestroyTree collects the subtree again.
    for (GameObject* o : subtree) o->destroyPending_ = true;
    pendingDestroy_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    // Stage visits lose the live bit now, while live_ itself stays set so that FlushDestroyed
    // still knows to call OnDisable.
    SyncStages(component);
    pendingComponentDestroy_.push_back(component);
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    if (!persistentSceneId_) {
        scenes_.push_back(Scene{nextSceneId_++, "DontDestroyOnLoad", true});
        persistentSceneId_ = scenes_.back().id;
    }
    // The id goes on the root of the tree, whichever object in it was passed.
    object->transform().root()->sceneId_ = persistentSceneId_;
}

void Engine::List(Component* c) {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (!(c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))) continue;
        StageList& list = stages_[k];
        c->stageSlots_[k] = static_cast<std::uint32_t>(list.items.size());
        list.items.push_back(c);
        list.states.push_back(0);
        ++list.additions;
    }
}

// Leaves a hole instead of erasing, so the slots of other components and any walk by index stay
// valid until CompactStages.
void Engine::Unlist(Component* c) {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (!(c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))) continue;
        stages_[k].items[c->stageSlots_[k]] = nullptr;
        stages_[k].states[c->stageSlots_[k]] = 0;
        ++stages_[k].holes;
    }
}

void Engine::SyncStages(Component* c) {
    std::uint8_t state = 0;
    if (c->live_ && !c->destroying_) state |= StageList::kLive;
    if (c->started_) state |= StageList::kStarted;
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))
            stages_[k].states[c->stageSlots_[k]] = state;
    }
}

// Closes holes in place, keeping the order. With items A, null, B, the slot of B goes from 2 to 1
// and the list shrinks to two.
void Engine::CompactStages() {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        StageList& list = stages_[k];
        if (list.holes == 0) continue;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            c->stageSlots_[k] = static_cast<std::uint32_t>(kept);
            list.states[kept] = list.states[i];
            list.items[kept++] = c;
        }
        list.items.resize(kept);
        list.states.resize(kept);
        list.holes = 0;
    }
}

// Disabled components count as well; only holes and components being destroyed are left out.
std::size_t Engine::StageSize(StageCallback callback) const {
    const StageList& list = stages_[static_cast<std::size_t>(callback)];
    std::size_t n = 0;
    for (Component* c : list.items) {
        if (c && !c->destroying_) ++n;
    }
    return n;
}

void Engine::DestroyNow(const std::vector<GameObject*>& roots) {
    ++destroyDepth_;
    for (GameObject* root : roots) {
        // An earlier root's destruction may have taken this one with it. The pointer can still be
        // read because sweeping waits for the outermost call.
        if (root->Alive()) DestroyTree(root);
    }
    if (--destroyDepth_ == 0) SweepDestroyed();
}

void Engine::DestroyTree(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    // Every OnDisable in the tree runs before the first OnDestroy.
    SwitchOff(subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            bool wasCreated = c->created_;
            c->destroying_ = true;
            SyncStages(c);
            // OnDestroy pairs with OnCreate, so a component that never became active gets neither.
            if (wasCreated) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            StopRoutines(c);
            ForgetInvokes(c);
        }
    }
    // Unhooked from the parent so that its child list keeps no pointer to an object about to be
    // freed.
    if (GameObject* p = object->transform().parent()) p->transform().DetachChild(object);
    object->transform().parent_ = nullptr;
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            // Kill ends Alive() but frees nothing; the memory goes in SweepDestroyed.
            c->Kill();
            Unlist(c.get());
        }
        o->Kill();
        ++unswept_;
    }
}

// Frees what was destroyed, in one pass over each list. Nothing is freed
// while a destruction is still under way, so the trees it walks stay whole.
void Engine::SweepDestroyed() {
    if (unswept_ == 0) return;
    // The pending lists hold plain pointers that are read here, so they must be cleaned before
    // objects_ frees what they point to.
    std::erase_if(pendingDestroy_, [](const GameObject* g) { return !g->Alive(); });
    std::erase_if(pendingComponentDestroy_, [](const Component* c) { return !c->Alive(); });
    std::erase_if(toStart_, [](const Ref<Component>& c) { return !c; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->Alive(); });
    unswept_ = 0;
}

void Engine::FlushDestroyed() {
    // Raising the depth keeps a DestroyNow called from a hook from freeing objects that the
    // batches below still point to.
    ++destroyDepth_;
    // Hooks may queue more destruction, so each queue is moved out and the loop repeats until it
    // stays empty.
    while (!pendingComponentDestroy_.empty()) {
        auto batch = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : batch) {
            GameObject* o = c->owner_;
            if (!c->Alive()) continue;
            StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                SyncStages(c);
                CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->created_) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            ForgetInvokes(c);
            c->Kill();
            Unlist(c);
            // This frees the component, so c must not be used afterwards.
            std::erase_if(o->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* o : batch) {
            if (o->Alive()) DestroyTree(o);
        }
    }
    --destroyDepth_;
    if (destroyDepth_ == 0) SweepDestroyed();
    CompactStages();
}

// Compares addresses without following the argument, which may therefore be stale; a newer
// component at the same address would match.
bool Engine::Holds(const Component* component) const {
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            if (c.get() == component) return true;
        }
    }
    return false;
}

// The earliest created match wins; inactive objects and those awaiting destruction are passed
// over.
GameObject* Engine::Find(const std::string& name) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->name() == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    }
    return out;
}

}  // namespace engine
