#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class AsyncOperation;
class Component;
struct RoutineState;

// A timed routine: a coroutine owned by a component, resumed by the engine
// when its wait is over. Write one as a function returning Routine that
// co_awaits the waits below; take parameters by value, since the routine
// outlives the call that started it.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // co_await on a child routine starts it under the same owner and resumes
    // the parent once the child has ended.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    Handle handle_;
};

// What a running routine is waiting for.
struct Wait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Async, Child };
    Kind kind = Kind::None;
    double until = 0;             // GameSeconds / RealSeconds: the clock value to reach
    long long sinceFrame = 0;     // never resumed in the frame it started waiting
    std::uint64_t sincePass = 0;  // end-of-frame waits: never in the pass that set them
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    std::weak_ptr<RoutineState> child;
};

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    RoutineState* nextOfOwner = nullptr;  // the owner's routines still running
    Wait wait;
    bool running = false;
    bool done = false;
    std::uint64_t id = 0;
};

// The handle returned when a routine starts; use it to stop that routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool Running() const {
        auto s = state_.lock();
        return s && !s->done;
    }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }
    explicit operator bool() const { return Running(); }

  private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
void SetWait(Routine::Handle h, Wait w);
double CurrentGameTime();
double CurrentRealTime();
std::shared_ptr<RoutineState> StartChild(Routine::Handle parent, Routine child);
}  // namespace detail

namespace detail {
template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
}  // namespace detail

// Waits. Each resumes on a later frame than the one it started in, even when
// its time is zero or already passed.
//
// Every wait has a constructor on purpose: g++ 12 destroys an aggregate (or a
// lambda's closure) made inside a co_await expression twice, so whatever such
// a temporary owned is freed while the routine still runs. A wait built by a
// constructor from its arguments is safe; what a predicate must own is handed
// to WaitUntil as arguments (see there), never captured by a lambda written
// inside the co_await.
struct WaitSeconds {                       // game time: frozen while the time scale is 0
    WaitSeconds(double s) : seconds(s) {}  // NOLINT(google-explicit-constructor)
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::GameSeconds;
        w.until = detail::CurrentGameTime() + seconds;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {                       // real time: runs on while the game is paused
    WaitRealSeconds(double s) : seconds(s) {}  // NOLINT(google-explicit-constructor)
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::RealSeconds;
        w.until = detail::CurrentRealTime() + seconds;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::NextFrame;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    EndOfFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::EndOfFrame;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Checked once per frame, from the next frame on.
//
//   co_await WaitUntil{[this] { return ready_; }};            // borrows: fine
//   co_await WaitUntil{[](const Order& o) { return o.paid(); }, order};  // owns a copy
//
// A lambda that owns what it captures (a string, a shared_ptr) is refused
// when it is written inside the co_await, because g++ 12 frees its captures
// twice there; pass what it needs as the arguments after the predicate, which
// the wait keeps for as long as the routine waits.
struct WaitUntil {
    template <class F>
    requires std::is_invocable_r_v < bool, std::decay_t<F>
    & > WaitUntil(F&& p)  // NOLINT(google-explicit-constructor)
        : predicate(std::forward<F>(p)) {
        using P = std::decay_t<F>;
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<P> ||
                          detail::IsFunction<P>::value,
                      "a predicate made in the co_await expression must not own its captures "
                      "(g++ 12 frees them twice): pass the owned values as arguments, "
                      "WaitUntil{predicate, values...}");
    }
    template <class F, class A, class... More>
    requires std::is_invocable_r_v<bool, const F&, const A&, const More&...> WaitUntil(F p, A arg,
                                                                                       More... more)
        : predicate([p = std::move(p), arg = std::move(arg), ... more = std::move(more)] {
              return p(arg, more...);
          }) {
        static_assert(std::is_trivially_destructible_v<F> || detail::IsFunction<F>::value,
                      "the predicate must not own its captures: pass them as arguments");
    }

    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::Until;
        w.predicate = predicate;  // a wait awaited by name may be awaited again
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitFor {                                 // an asynchronous operation such as a scene load
    WaitFor(std::shared_ptr<AsyncOperation> op)  // NOLINT(google-explicit-constructor)
        : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Wait w;
        w.kind = Wait::Kind::Async;
        w.operation = operation;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct Routine::ChildAwaiter {
    explicit ChildAwaiter(Routine r) : child(std::move(r)) {}
    Routine child;
    std::shared_ptr<RoutineState> started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle parent) {
        started = detail::StartChild(parent, std::move(child));
        if (!started || started->done) return false;
        Wait w;
        w.kind = Wait::Kind::Child;
        w.child = started;
        detail::SetWait(parent, std::move(w));
        return true;
    }
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter(std::move(*this));
}

}  // namespace engine
