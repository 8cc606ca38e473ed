#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/vendors/Reply.h"
#include "platform/vendors/firebase/Future.h"

namespace vendors::firebase {

// Completes the call `request` as its reply says. `make` runs when a successful answer is
// delivered and gives the result, doing the service's own effect first (such
// as storing fetched values); a service that answers twice runs the
// continuations again but does its effect only once.
template <class T>
void ScheduleMade(engine::Engine& engine, const Reply& reply, const std::string& request,
                  Future<T> future, std::function<typename Future<T>::Stored()> make) {
    Deliver(
        engine, reply, request, [future, make = std::move(make)] { future.Complete(make()); },
        [future](int code, const std::string& message) { future.Fail(code, message); },
        [future] { future.Redeliver(); });
}

// As ScheduleMade, with a result known when the call is made; `apply` runs
// just before a successful completion.
template <class T>
void Schedule(engine::Engine& engine, const Reply& reply, const std::string& request,
              Future<T> future, typename Future<T>::Stored value,
              std::function<void()> apply = {}) {
    ScheduleMade<T>(engine, reply, request, std::move(future),
                    [value = std::move(value), apply = std::move(apply)] {
                        if (apply) apply();
                        return value;
                    });
}

}  // namespace vendors::firebase
