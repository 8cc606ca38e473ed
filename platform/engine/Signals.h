#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace engine {

class Component;

// Typed events between the parts of a scene that should not know each other:
// an event is a plain struct, and whoever raises it reaches whoever listens,
// with neither naming the other's class. One per engine, found with
// engine.Service<Signals>().
//
// A listener is owned by a component: once that component is destroyed (with
// its object or its scene) the listener is never called again and goes at the
// next raise or connect. A listener without an owner lasts until it is
// disconnected or the engine goes. Nothing here outlives the engine.
//
// Listeners hear an event in the order they connected. One connected while an
// event is being raised hears the next raise only; one disconnected (or whose
// owner goes) during a raise is not called by the rest of that raise.
class Signals : public EngineService {
  public:
    using Token = std::uint64_t;

    explicit Signals(Engine& engine);
    ~Signals() override;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    template <class E>
    Token Connect(Component& owner, std::function<void(const E&)> handler) {
        return Add(typeid(E), &owner, Erase<E>(std::move(handler)));
    }
    template <class E>
    Token Connect(std::function<void(const E&)> handler) {
        return Add(typeid(E), nullptr, Erase<E>(std::move(handler)));
    }
    // Unknown or already disconnected tokens are ignored.
    void Disconnect(Token token);

    // Calls every live listener of E; returns how many heard it, so a caller
    // can tell an event nobody took from one that was handled.
    template <class E>
    std::size_t Emit(const E& event) {
        return Raise(typeid(E), &event);
    }
    // Whether a raise of E now would reach anyone.
    template <class E>
    bool Connected() const {
        return Live(typeid(E)) > 0;
    }

  private:
    using Erased = std::function<void(const void*)>;
    struct Listener {
        Token token = 0;
        bool owned = false;
        Ref<Component> owner;
        Erased call;
        bool gone = false;
    };
    using List = std::vector<std::shared_ptr<Listener>>;

    template <class E>
    static Erased Erase(std::function<void(const E&)> handler) {
        return [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); };
    }
    static bool Dead(const Listener& l) { return l.gone || (l.owned && !l.owner); }

    Token Add(std::type_index type, Component* owner, Erased call);
    std::size_t Raise(std::type_index type, const void* event);
    std::size_t Live(std::type_index type) const;
    void Sweep(List& list);

    std::unordered_map<std::type_index, List> lists_;
    Token last_ = 0;
    int raising_ = 0;  // raises under way; lists are swept only outside them
};

}  // namespace engine
