/*
 * Works out whether an object is really active and passes changes on to its components. An
 * object's own flag is combined with those of its ancestors, and the registry is told only when
 * the combined result flips. Attach hands ownership of a component to the object before the
 * registry hears of it.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* p = this; p; p = p->transform_.parent()) {
        if (!p->activeSelf_) return false;
    }
    return true;
}

Scene* GameObject::scene() const {
    return engine_.Scenes().SceneById(transform_.root()->sceneId_);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag changes, as OnHierarchyChanged compares the old state with the new.
    // Under an inactive parent both are false, so only the flag changes and no component is
    // touched.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    OnHierarchyChanged(was);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    bool now = activeInHierarchy();
    if (now == wasActiveInHierarchy || destroyPending_) return;
    if (now) {
        engine_.Objects().ActivateComponents(*this);
    } else {
        engine_.Objects().DeactivateComponents(*this);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    engine_.Objects().OnComponentAttached(raw);
}

}  // namespace engine
