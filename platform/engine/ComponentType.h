#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

// A small number for each component type, and whether a component of one
// type is also of another, learned once per pair of types. Look-ups by type
// run every frame (a police unit asks its object for its health, a trigger
// for the player's body); answering them with a load instead of a
// dynamic_cast is what keeps them off the frame's profile.
class ComponentType {
  public:
    // The number of T, the same in every engine of the process.
    template <class T>
    static int Of() {
        static const int id = Next();
        return id;
    }

    // Whether `c`, whose exact type is numbered `exact`, is a T (itself or
    // derived). Only the first question of each pair of types casts.
    template <class T>
    static bool Is(int exact, const Component* c) {
        const int want = Of<T>();
        if (exact == want) return true;
        if (exact < 0 || exact >= kMaxTypes || want >= kMaxTypes) {
            return dynamic_cast<const T*>(c) != nullptr;
        }
        std::atomic<std::int8_t>& known =
            memo_[static_cast<std::size_t>(exact) * kMaxTypes + static_cast<std::size_t>(want)];
        std::int8_t k = known.load(std::memory_order_relaxed);
        if (k == 0) {
            k = dynamic_cast<const T*>(c) != nullptr ? 1 : -1;
            known.store(k, std::memory_order_relaxed);
        }
        return k > 0;
    }

    // `c` as a T, once Is<T> said it is one.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }

  private:
    static int Next();
    // The answers for pairs of types (exact, wanted): 0 not asked yet, 1 yes,
    // -1 no. Untouched rows cost no memory; types past the table cast.
    // Atomic so that engines on separate threads may share it: every writer
    // of a cell writes the same answer.
    static constexpr int kMaxTypes = 1024;
    static inline std::atomic<std::int8_t> memo_[static_cast<std::size_t>(kMaxTypes) * kMaxTypes]{};
};

}  // namespace engine
