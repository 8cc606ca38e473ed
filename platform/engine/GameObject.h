/*
 * Defines the object that scenes are made of: a name, a transform and the components it owns.
 * AddComponent records what it knows of the concrete type while that type is still at hand, and
 * the lookups later match against the recorded type. Searches down and up the hierarchy follow the
 * transform's children and parent. The bodies of Component's own lookup templates are here too,
 * since they need GameObject complete.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Engine;
struct Scene;

class GameObject : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // True only if this object and all its ancestors have their own flag set.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    Scene* scene() const;
    // True from the moment destruction is pending, even while the object still counts as alive.
    bool destroyed() const { return destroyPending_ || !Alive(); }

    // The object keeps ownership; the returned pointer is for use only while the component exists.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        // The callbacks and type are filled in before Attach, which sees only a Component and
        // passes it straight to the registry.
        static_cast<Component*>(component.get())->callbacks_ = StageCallbacksOf<T>();
        static_cast<Component*>(component.get())->contactCallbacks_ = ContactCallbacksOf<T>();
        static_cast<Component*>(component.get())->type_ = ComponentType::Of<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // Gives the first match in the order of attachment, or null. Components being destroyed are
    // passed over, so a replacement added meanwhile is the one found.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (ComponentType::Is<T>(c->type_, c.get())) return ComponentType::As<T>(c.get());
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (ComponentType::Is<T>(c->type_, c.get()))
                out.push_back(ComponentType::As<T>(c.get()));
        }
        return out;
    }

    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Without includeInactive, an inactive object ends the search of its whole branch, as
        // nothing below it can be active.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : transform_.children()) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object itself and, unlike the search through children, takes no account
        // of whether objects are active.
        for (const GameObject* p = this; p; p = p->transform_.parent()) {
            if (T* t = p->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class ObjectRegistry;
    friend class Transform;
    friend class Component;

    // Appends to one shared list through the recursion, parents before their children, so the
    // result has the same order as GetComponentInChildren searches in.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* child : transform_.children())
            child->CollectInChildren(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    // Called after the active flag of this object or an ancestor changed.
    void OnHierarchyChanged(bool wasActiveInHierarchy);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Once set, changes of active state no longer reach the components.
    bool destroyPending_ = false;
    // scene() reads this from the root of the hierarchy, so a child's own value doesn't decide
    // which scene it is in.
    int sceneId_ = 0;
    Transform transform_;
    // Declared after transform_, so components are destroyed first and the transform still exists
    // while their destructors run.
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace engine
