#pragma once

#include <cstddef>
#include <memory>

#include "platform/engine/Object.h"

namespace engine {

// A weak handle to a scene object or component. It reads as none once its
// target is destroyed, which is what lets a static Instance outlive the scene
// that registered it.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target)          // NOLINT(google-explicit-constructor)
        : ptr_(target) {
        if (target) token_ = static_cast<const Object*>(target)->Token();
    }

    T* get() const {
        auto alive = token_.lock();
        return alive && *alive ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)

    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<Object*> token_;
};

}  // namespace engine
