#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace engine {

// Subscribes `method` of `target` to `event`, with the event's own arguments.
// The handler holds the target weakly: once the target is destroyed a raise
// calls nothing, so a vendor's event may outlive the component listening to
// it.
template <class T, class Method, class... Args>
typename Event<Args...>::Token SubscribeMethod(Event<Args...>& event, T* target, Method method) {
    Ref<T> self(target);
    return event.Subscribe([self, method](Args... args) {
        if (T* t = self.get()) (t->*method)(args...);
    });
}

}  // namespace engine
