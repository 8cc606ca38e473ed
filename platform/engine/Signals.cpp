#include "platform/engine/Signals.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace engine {

Signals::Signals(Engine& /*engine*/) {}

Signals::~Signals() = default;

Signals::Token Signals::Add(std::type_index type, Component* owner, Erased call) {
    List& list = lists_[type];
    Sweep(list);
    auto listener = std::make_shared<Listener>();
    listener->token = ++last_;
    listener->owned = owner != nullptr;
    listener->owner = owner;
    listener->call = std::move(call);
    list.push_back(std::move(listener));
    return last_;
}

void Signals::Disconnect(Token token) {
    for (auto& [type, list] : lists_) {
        for (auto& l : list) {
            if (l->token == token) l->gone = true;
        }
        Sweep(list);
    }
}

std::size_t Signals::Raise(std::type_index type, const void* event) {
    auto it = lists_.find(type);
    if (it == lists_.end()) return 0;
    // A copy of the handles: listeners connected meanwhile wait for the next
    // raise, and each listener stays alive while it runs even if a handler
    // disconnects it.
    List& list = it->second;
    const List listeners = list;
    std::size_t heard = 0;
    {
        // Ends the raise however it ends, a handler's exception included.
        ++raising_;
        struct Raising {
            int& depth;
            ~Raising() { --depth; }
        } raising{raising_};
        for (const auto& l : listeners) {
            if (Dead(*l)) continue;
            ++heard;
            l->call(event);
        }
    }
    // The map's elements stay put when a handler adds a type, so `list` holds.
    Sweep(list);
    return heard;
}

std::size_t Signals::Live(std::type_index type) const {
    auto it = lists_.find(type);
    if (it == lists_.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                  [](const auto& l) { return !Dead(*l); }));
}

void Signals::Sweep(List& list) {
    if (raising_ > 0) return;
    std::erase_if(list, [](const std::shared_ptr<Listener>& l) { return Dead(*l); });
}

}  // namespace engine
