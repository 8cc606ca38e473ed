#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/vendors/Reply.h"

namespace vendors::firebase {

enum class FutureStatus { Pending, Complete, Invalid };

// Calls are scripted with the reply every stand-in uses.
using Reply = vendors::Reply;

// The result of an asynchronous vendor call. Continuations run on the main
// thread when the call completes (a continuation added to a finished call
// runs at once), which is the only thread this platform has.
template <class T = void>
class Future {
  public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Continuation = std::function<void(const Future&)>;

    Future() = default;
    static Future Make() {
        Future f;
        f.state_ = std::make_shared<State>();
        return f;
    }

    FutureStatus status() const {
        if (!state_) return FutureStatus::Invalid;
        return state_->status;
    }
    // 0 when the call succeeded.
    int error() const { return state_ ? state_->error : -1; }
    const std::string& error_message() const {
        static const std::string none;
        return state_ ? state_->message : none;
    }
    // nullptr until the call succeeded.
    const Stored* result() const { return state_ && state_->result ? &*state_->result : nullptr; }

    void OnCompletion(Continuation call) const {
        if (!state_ || !call) return;
        if (state_->status == FutureStatus::Complete) {
            call(*this);
            return;
        }
        state_->continuations.push_back(std::move(call));
    }

    // ---- used by the service that owns the call
    void Complete(Stored value) const { Finish(0, "", std::move(value)); }
    void Fail(int error, std::string message) const {
        Finish(error == 0 ? 1 : error, std::move(message), std::nullopt);
    }
    // A service that answers twice runs the continuations once more; a caller
    // that is not ready for it sees its continuation entered a second time.
    void Redeliver() const {
        if (!state_ || state_->status != FutureStatus::Complete) return;
        auto calls = state_->ran;
        for (auto& c : calls) c(*this);
    }

  private:
    struct State {
        FutureStatus status = FutureStatus::Pending;
        int error = 0;
        std::string message;
        std::optional<Stored> result;
        std::vector<Continuation> continuations;
        std::vector<Continuation> ran;
    };

    void Finish(int error, std::string message, std::optional<Stored> value) const {
        if (!state_ || state_->status == FutureStatus::Complete) return;
        state_->status = FutureStatus::Complete;
        state_->error = error;
        state_->message = std::move(message);
        state_->result = std::move(value);
        auto calls = std::move(state_->continuations);
        state_->continuations.clear();
        for (auto& c : calls) {
            state_->ran.push_back(c);
            c(*this);
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace vendors::firebase
