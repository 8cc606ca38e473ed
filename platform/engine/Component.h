#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

// Behaviour attached to a scene object. The engine calls the On* hooks:
//   OnCreate   once, when the object is first active (deferred while inactive)
//   OnEnable   after creation and whenever the component becomes live again
//   OnStart    once, before the first per-frame call
//   OnFrame / OnFixedStep / OnAfterFrame   while enabled on an active object
//   OnDisable  when it stops being live (also before destruction)
//   OnDestroy  once, at the end of the frame it was destroyed in
class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and created.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a routine at once, up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls by name, in game time. They keep running while the
    // component is disabled or its object is off; only cancelling or
    // destroying the component stops them.
    void Invoke(const std::string& name, double delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, double delay, double rate,
                         std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Platform hooks for physics; the physics layer calls them.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(GameObject& /*other*/, float /*relativeSpeed*/) {}

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnLowMemory() {}

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and not yet undone
    bool destroying_ = false;
    // Which per-frame hooks a subclass overrides is not knowable in C++, so
    // every component is visited; the calls are cheap virtual no-ops.
};

}  // namespace engine
