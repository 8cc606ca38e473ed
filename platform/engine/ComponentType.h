#pragma once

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
        if (exact < 0) return dynamic_cast<const T*>(c) != nullptr;
        std::int8_t& known = Memo(exact, want);
        if (known == 0) known = dynamic_cast<const T*>(c) != nullptr ? 1 : -1;
        return known > 0;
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
    // The answer for a pair of types: 0 not asked yet, 1 yes, -1 no.
    static std::int8_t& Memo(int exact, int want);
};

}  // namespace engine
