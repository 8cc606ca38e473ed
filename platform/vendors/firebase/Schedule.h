#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/vendors/firebase/Future.h"

namespace vendors::firebase {

// Completes a call as its reply says, through the engine's posted services, so
// the continuation runs on the main thread at a defined point of a later frame.
// `apply` runs just before a successful completion (the service's own effect,
// such as storing fetched values).
template <class T>
void Schedule(engine::Engine& engine, const Reply& reply, Future<T> future,
              typename Future<T>::Stored value, std::function<void()> apply = {}) {
    switch (reply.mode) {
        case Reply::Mode::Never:
            return;
        case Reply::Mode::Fail:
            engine.PostAfter(reply.seconds,
                             [future, reply] { future.Fail(reply.error, reply.message); });
            return;
        case Reply::Mode::AtOnce:
        case Reply::Mode::Late:
        case Reply::Mode::Twice: {
            const double delay = reply.mode == Reply::Mode::AtOnce ? 0 : reply.seconds;
            const bool twice = reply.mode == Reply::Mode::Twice;
            engine.PostAfter(delay,
                             [&engine, future, value = std::move(value), apply, twice]() mutable {
                                 if (apply) apply();
                                 future.Complete(std::move(value));
                                 if (twice) engine.Post([future] { future.Redeliver(); });
                             });
            return;
        }
    }
}

}  // namespace vendors::firebase
