#include "platform/engine/Engine.h"

#include <algorithm>
#include <unordered_set>

// Scene objects and their components: creation, activation, destruction at
// the end of the frame, and look-ups.

namespace engine {

namespace {
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (GameObject* c : root->transform().children()) CollectSubtree(c, out);
}
}  // namespace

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
        go->sceneId_ = TargetScene().id;
    }
    return go;
}

GameObject* Engine::Instantiate(const Template& from, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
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
    if (buildDepth_ > 0 && --buildDepth_ == 0) CreateDeferred();
}

void Engine::CreateDeferred() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        bool pending = std::any_of(o->components_.begin(), o->components_.end(),
                                   [](auto& c) { return !c->created_; });
        if (pending) ActivateComponents(*o);
    }
}

void Engine::OnComponentAttached(Component* c) {
    components_.push_back(c);
    if (buildDepth_ > 0 || !c->owner_->activeInHierarchy()) return;
    c->created_ = true;
    c->OnCreate();
    if (!c->destroying_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy()) {
        MarkLive(c);
        c->OnEnable();
    }
}

void Engine::ActivateComponents(GameObject& object) {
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
                c->OnCreate();
            }
            if (!c->destroying_ && c->enabled_ && !c->live_ && o->activeInHierarchy()) {
                MarkLive(c);
                c->OnEnable();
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
                c->OnDisable();
            }
        }
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    pendingDestroy_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroy_.push_back(component);
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    if (!persistentSceneId_) {
        scenes_.push_back(Scene{nextSceneId_++, "DontDestroyOnLoad", true});
        persistentSceneId_ = scenes_.back().id;
    }
    object->transform().root()->sceneId_ = persistentSceneId_;
}

void Engine::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    SwitchOff(subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            bool wasCreated = c->created_;
            c->destroying_ = true;
            if (wasCreated) c->OnDestroy();
            StopRoutines(c);
            CancelInvokes(c, nullptr);
        }
    }
    if (GameObject* p = object->transform().parent()) p->transform().DetachChild(object);
    object->transform().parent_ = nullptr;
    std::unordered_set<const GameObject*> doomed(subtree.begin(), subtree.end());
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->Kill();
            std::replace(components_.begin(), components_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        o->Kill();
    }
    std::erase_if(pendingDestroy_, [&](GameObject* g) { return doomed.count(g) > 0; });
    std::erase_if(objects_,
                  [&](const std::unique_ptr<GameObject>& g) { return doomed.count(g.get()) > 0; });
}

void Engine::FlushDestroyed() {
    while (!pendingComponentDestroy_.empty()) {
        auto batch = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : batch) {
            GameObject* o = c->owner_;
            if (!c->Alive()) continue;
            StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (c->created_) c->OnDestroy();
            CancelInvokes(c, nullptr);
            c->Kill();
            std::replace(components_.begin(), components_.end(), c,
                         static_cast<Component*>(nullptr));
            std::erase_if(o->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    while (!pendingDestroy_.empty()) {
        GameObject* o = pendingDestroy_.front();
        DestroyNow(o);
    }
    std::erase(components_, nullptr);
}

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
