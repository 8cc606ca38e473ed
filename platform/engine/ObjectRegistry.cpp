/*
 * Owns the GameObjects and carries their components from creation to destruction. An attached
 * component is listed for its stages, gets OnCreate and OnEnable once its object is active and no
 * build scope is open, and OnStart at a later RunStarts. Destroy only marks and queues;
 * FlushDestroyed runs the last callbacks, clears the tokens that references watch and frees the
 * memory. Callbacks can re-enter this class, so flags change before a callback runs and queues are
 * moved out before they are walked. Stage lists hold copies of the flags, which SyncStages
 * refreshes after each change.
 */
#include "platform/engine/ObjectRegistry.h"

#include <algorithm>

#include "platform/engine/Engine.h"

// Scene objects and their components: creation, activation, destruction at
// the end of the frame, and look-ups.

namespace engine {

void ObjectRegistry::MarkLive(Component* c) {
    c->live_ = true;
    SyncStages(c);
    // A component switched off and on again before its start is queued twice; RunStarts skips the
    // second entry because started_ is set by then.
    if (!c->started_) toStart_.emplace_back(c);
}

void ObjectRegistry::RunStarts() {
    // Only components that went live unstarted are queued, so a steady frame
    // does not scan every component for starts. Creation order is kept.
    if (toStart_.empty()) return;
    // Moved out first, so a component that goes live inside an OnStart joins the new queue and
    // starts at the next call instead of growing the batch being walked.
    auto batch = std::move(toStart_);
    toStart_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroying_) continue;
        if (!c->live_) continue;  // queued again when it goes live
        c->started_ = true;
        SyncStages(c);
        CallGuarded(c, "OnStart", [c] { c->OnStart(); });
    }
}

namespace {
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (GameObject* c : root->transform().children()) CollectSubtree(c, out);
}
}  // namespace

GameObject* ObjectRegistry::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(engine_, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) {
        go->transform().SetParent(parent, false);
    } else {
        go->sceneId_ = engine_.Scenes().TargetScene().id;
    }
    return go;
}

GameObject* ObjectRegistry::Instantiate(const Template& from, glm::vec3 position,
                                        glm::quat rotation, GameObject* parent) {
    // The scope holds back OnCreate until the position and rotation are set; inside an outer scope
    // it waits for that one to close.
    BeginBuild();
    GameObject* root = CreateObject(from.name(), parent);
    from.Build(*root);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndBuild();
    return root;
}

void ObjectRegistry::BeginBuild() {
    ++buildDepth_;
}

void ObjectRegistry::EndBuild() {
    if (buildDepth_ > 0 && --buildDepth_ == 0) CreateDeferred();
}

void ObjectRegistry::CreateDeferred() {
    // By index with the size read each time, since an OnCreate may append objects. An inactive
    // object is passed over and keeps its components uncreated until it is activated.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        bool pending = std::any_of(o->components_.begin(), o->components_.end(),
                                   [](auto& c) { return !c->created_; });
        if (pending) ActivateComponents(*o);
    }
}

void ObjectRegistry::OnComponentAttached(Component* c) {
    List(c);
    if (buildDepth_ > 0 || !c->owner_->activeInHierarchy()) return;
    c->created_ = true;
    CallGuarded(c, "OnCreate", [c] { c->OnCreate(); });
    // Asked again because OnCreate may have destroyed or disabled the component, switched its
    // object off, or already caused it to go live.
    if (!c->destroying_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy()) {
        MarkLive(c);
        CallGuarded(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void ObjectRegistry::ActivateComponents(GameObject& object) {
    if (buildDepth_ > 0) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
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

void ObjectRegistry::DeactivateComponents(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    SwitchOff(subtree);
}

// Switching an object off and destroying it both end its components'
// routines and take back their enable call.
void ObjectRegistry::SwitchOff(const std::vector<GameObject*>& subtree) {
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            engine_.Scheduler().StopRoutines(c);
            if (c->live_) {
                // Cleared before OnDisable, so switching off again from inside the callback does
                // not call it a second time.
                c->live_ = false;
                SyncStages(c);
                CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
}

// Marks the whole subtree so look-ups skip it at once, but queues only the top. A child destroyed
// earlier in the frame stays queued itself; whichever goes first, the Alive test in FlushDestroyed
// skips what is already gone.
void ObjectRegistry::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    pendingDestroy_.push_back(object);
}

void ObjectRegistry::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    // Clears the live bit in the stage lists, so stages stop calling the component now; live_
    // itself stays set, which is how FlushDestroyed knows that OnDisable is still owed.
    SyncStages(component);
    pendingComponentDestroy_.push_back(component);
}

void ObjectRegistry::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    object->transform().root()->sceneId_ = engine_.Scenes().PersistentSceneId();
}

void ObjectRegistry::List(Component* c) {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (!(c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))) continue;
        StageList& list = stages_[k];
        c->stageSlots_[k] = static_cast<std::uint32_t>(list.items.size());
        list.items.push_back(c);
        list.states.push_back(0);
        ++list.additions;
    }
}

void ObjectRegistry::Unlist(Component* c) {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (!(c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))) continue;
        // The state is zeroed along with the item: Visit always asks for the live bit, so it
        // passes the hole without touching the null pointer. The arrays keep their length, which
        // Visit took once at its start.
        stages_[k].items[c->stageSlots_[k]] = nullptr;
        stages_[k].states[c->stageSlots_[k]] = 0;
        ++stages_[k].holes;
    }
}

void ObjectRegistry::SyncStages(Component* c) {
    std::uint8_t state = 0;
    if (c->live_ && !c->destroying_) state |= StageList::kLive;
    if (c->started_) state |= StageList::kStarted;
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        if (c->callbacks_ & MaskOf(static_cast<StageCallback>(k)))
            stages_[k].states[c->stageSlots_[k]] = state;
    }
}

void ObjectRegistry::CompactStages() {
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        StageList& list = stages_[k];
        if (list.holes == 0) continue;
        std::size_t kept = 0;
        // Slides the survivors down in order: A, hole, B becomes A, B, and B's slot changes from 2
        // to 1. kept never exceeds i, so no unread entry is overwritten.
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

std::size_t ObjectRegistry::StageSize(StageCallback callback) const {
    const StageList& list = stages_[static_cast<std::size_t>(callback)];
    std::size_t n = 0;
    for (Component* c : list.items) {
        if (c && !c->destroying_) ++n;
    }
    return n;
}

void ObjectRegistry::DestroyNow(const std::vector<GameObject*>& roots) {
    ++destroyDepth_;
    for (GameObject* root : roots) {
        // A callback from an earlier root may have destroyed this one; its memory is still there
        // to ask because the raised depth holds off the sweep.
        if (root->Alive()) DestroyTree(root);
    }
    if (--destroyDepth_ == 0) SweepDestroyed();
}

void ObjectRegistry::DestroyTree(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    SwitchOff(subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            bool wasCreated = c->created_;
            c->destroying_ = true;
            SyncStages(c);
            if (wasCreated) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            engine_.Scheduler().StopRoutines(c);
            engine_.Scheduler().ForgetInvokes(c);
        }
    }
    // Only the top is unhooked, so a surviving parent keeps no pointer to it; links inside the
    // tree can stay, as its objects are swept together.
    if (GameObject* p = object->transform().parent()) p->transform().DetachChild(object);
    object->transform().parent_ = nullptr;
    object->transform().MarkDirty();
    // Tokens are cleared only after the last callback, so components can still reach each other
    // through references in OnDestroy.
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->Kill();
            Unlist(c.get());
        }
        o->Kill();
        ++unswept_;
    }
}

// Frees what was destroyed, in one pass over each list. Nothing is freed
// while a destruction is still under way, so the trees it walks stay whole.
void ObjectRegistry::SweepDestroyed() {
    if (unswept_ == 0) return;
    // The raw pointers go first: Alive() reads the object itself, which the erase of objects_
    // frees.
    std::erase_if(pendingDestroy_, [](const GameObject* g) { return !g->Alive(); });
    std::erase_if(pendingComponentDestroy_, [](const Component* c) { return !c->Alive(); });
    std::erase_if(toStart_, [](const Ref<Component>& c) { return !c; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->Alive(); });
    unswept_ = 0;
}

void ObjectRegistry::FlushDestroyed() {
    ++destroyDepth_;
    // Repeats because callbacks can queue more. Components go before objects; one queued while the
    // object trees below are destroyed waits for the next flush.
    while (!pendingComponentDestroy_.empty()) {
        auto batch = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : batch) {
            GameObject* o = c->owner_;
            if (!c->Alive()) continue;
            engine_.Scheduler().StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                SyncStages(c);
                CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->created_) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            engine_.Scheduler().ForgetInvokes(c);
            c->Kill();
            Unlist(c);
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

bool ObjectRegistry::Holds(const Component* component) const {
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            // Compares addresses only and never reads through the pointer, which may belong to a
            // component already freed.
            if (c.get() == component) return true;
        }
    }
    return false;
}

GameObject* ObjectRegistry::Find(const std::string& name) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->name() == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* ObjectRegistry::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> ObjectRegistry::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    }
    return out;
}

// An empty keep spares nothing. Roots are gathered before any is destroyed, because callbacks can
// add to objects_ and the sweep shrinks it.
void ObjectRegistry::DestroyRoots(const std::function<bool(int sceneId)>& keep) {
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (!o->Alive() || o->transform().parent()) continue;
        if (keep && keep(o->sceneId_)) continue;
        roots.push_back(o.get());
    }
    DestroyNow(roots);
}

// Runs no OnDisable or OnDestroy itself; those come only from an earlier destruction such as
// DestroyRoots.
void ObjectRegistry::FreeAll() {
    objects_.clear();
}

}  // namespace engine
