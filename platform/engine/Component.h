#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

// The callbacks the engine delivers stage by stage. A component is listed,
// and so visited, only in the stages whose callback its own type overrides.
enum class StageCallback : std::uint8_t { FixedStep, Frame, AfterFrame, Focus, Pause, LowMemory };
inline constexpr std::size_t kStageCallbackCount = 6;
using StageCallbackMask = std::uint8_t;
inline constexpr StageCallbackMask kAllStageCallbacks = (1u << kStageCallbackCount) - 1;
constexpr StageCallbackMask MaskOf(StageCallback c) {
    return static_cast<StageCallbackMask>(1u << static_cast<unsigned>(c));
}

// The physics callbacks, found the same way: a trigger or contact is reported
// only to components whose type handles it, so the many pairs that stay in
// touch every step cost nothing where no one listens.
enum class ContactCallback : std::uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter
};
using ContactCallbackMask = std::uint8_t;
inline constexpr ContactCallbackMask kAllContactCallbacks = 0xF;
constexpr ContactCallbackMask MaskOf(ContactCallback c) {
    return static_cast<ContactCallbackMask>(1u << static_cast<unsigned>(c));
}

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

    // Components of one size are carved in creation order from shared slabs,
    // so a stage walks memory much as a loop over an array would. Builds with
    // the address sanitizer allocate each component on its own instead, so
    // that a use after free is still caught.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // unsized: clang does not declare the sized forms by default
    }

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

    // Platform hooks for physics; the physics layer calls them, on the
    // components whose type overrides them.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(GameObject& /*other*/, float /*relativeSpeed*/) {}
    bool Handles(ContactCallback c) const { return (contactCallbacks_ & MaskOf(c)) != 0; }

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
    friend class ObjectRegistry;
    friend class Scheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and not yet undone
    bool destroying_ = false;
    // Set from the concrete type when the component is added.
    StageCallbackMask callbacks_ = kAllStageCallbacks;
    ContactCallbackMask contactCallbacks_ = kAllContactCallbacks;
    // The number of its exact type (ComponentType), -1 if added otherwise.
    int type_ = -1;
    // Where the component sits in each stage list it is in.
    std::uint32_t stageSlots_[kStageCallbackCount] = {};
    // The routines it owns that have not ended, oldest first, and how many
    // delayed calls it has pending: switching off or destroying many
    // components must not search every routine and call for each of them.
    RoutineState* routines_ = nullptr;
    std::uint32_t invokeCount_ = 0;
};

namespace detail {

// Which stage and physics callbacks T overrides. Deriving from T lets the probe name T's
// protected members; &Probe::OnFrame has type void (Component::*)() exactly
// when no class between Component and T declares OnFrame. A callback made
// private, overloaded or hidden in some other way counts as overridden, as
// does every callback of a final class: visiting a no-op is safe, skipping
// a real callback is not.
template <class T>
struct CallbackProbe : T {
    using Plain = void (Component::*)();
    using WithFlag = void (Component::*)(bool);
    static constexpr bool FixedStep() {
        if constexpr (requires { &CallbackProbe::OnFixedStep; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnFixedStep), Plain>;
        }
        return true;
    }
    static constexpr bool Frame() {
        if constexpr (requires { &CallbackProbe::OnFrame; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnFrame), Plain>;
        }
        return true;
    }
    static constexpr bool AfterFrame() {
        if constexpr (requires { &CallbackProbe::OnAfterFrame; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnAfterFrame), Plain>;
        }
        return true;
    }
    static constexpr bool Focus() {
        if constexpr (requires { &CallbackProbe::OnFocus; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnFocus), WithFlag>;
        }
        return true;
    }
    static constexpr bool Pause() {
        if constexpr (requires { &CallbackProbe::OnPause; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnPause), WithFlag>;
        }
        return true;
    }
    static constexpr bool LowMemory() {
        if constexpr (requires { &CallbackProbe::OnLowMemory; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnLowMemory), Plain>;
        }
        return true;
    }

    using WithOther = void (Component::*)(GameObject&);
    using WithSpeed = void (Component::*)(GameObject&, float);
    static constexpr bool TriggerEnter() {
        if constexpr (requires { &CallbackProbe::OnTriggerEnter; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnTriggerEnter), WithOther>;
        }
        return true;
    }
    static constexpr bool TriggerStay() {
        if constexpr (requires { &CallbackProbe::OnTriggerStay; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnTriggerStay), WithOther>;
        }
        return true;
    }
    static constexpr bool TriggerExit() {
        if constexpr (requires { &CallbackProbe::OnTriggerExit; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnTriggerExit), WithOther>;
        }
        return true;
    }
    static constexpr bool CollisionEnter() {
        if constexpr (requires { &CallbackProbe::OnCollisionEnter; }) {
            return !std::is_same_v<decltype(&CallbackProbe::OnCollisionEnter), WithSpeed>;
        }
        return true;
    }
};

}  // namespace detail

// Logs the exception being handled as one thrown by `callback` of
// `component` (or, without a component, by what `callback` names). Only
// from inside a catch block.
void LogThrown(const Component* component, std::string_view callback) noexcept;

// Runs one callback of a component. What it throws is logged as that
// component's exception and goes no further: one faulty component must not
// end the frame, or the program, for every other.
template <class F>
void CallGuarded(const Component* component, std::string_view callback, F&& call) {
    try {
        call();
    } catch (...) {
        LogThrown(component, callback);
    }
}

template <class T>
constexpr StageCallbackMask StageCallbacksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_final_v<T>) {
        return kAllStageCallbacks;
    } else {
        using P = detail::CallbackProbe<T>;
        StageCallbackMask m = 0;
        if (P::FixedStep()) m |= MaskOf(StageCallback::FixedStep);
        if (P::Frame()) m |= MaskOf(StageCallback::Frame);
        if (P::AfterFrame()) m |= MaskOf(StageCallback::AfterFrame);
        if (P::Focus()) m |= MaskOf(StageCallback::Focus);
        if (P::Pause()) m |= MaskOf(StageCallback::Pause);
        if (P::LowMemory()) m |= MaskOf(StageCallback::LowMemory);
        return m;
    }
}

template <class T>
constexpr ContactCallbackMask ContactCallbacksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_final_v<T>) {
        return kAllContactCallbacks;
    } else {
        using P = detail::CallbackProbe<T>;
        ContactCallbackMask m = 0;
        if (P::TriggerEnter()) m |= MaskOf(ContactCallback::TriggerEnter);
        if (P::TriggerStay()) m |= MaskOf(ContactCallback::TriggerStay);
        if (P::TriggerExit()) m |= MaskOf(ContactCallback::TriggerExit);
        if (P::CollisionEnter()) m |= MaskOf(ContactCallback::CollisionEnter);
        return m;
    }
}

}  // namespace engine
