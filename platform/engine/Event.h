#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Subscribing returns a token for unsubscribing; handlers
// may subscribe or unsubscribe while the event is being raised, which affects
// the next raise only.
//
// Raising copies nothing: each handler has its own allocation, made when it
// subscribes, so it stays put while it runs even if the list grows, and one
// unsubscribed during a raise is only marked (the raises under way still call
// it) and goes once no raise is under way. A handler may also destroy the
// event's owner, and with it the event (an ad whose close handler drops the
// ad): the running handler is held for the length of its call and the raise
// stops without touching the event again.
template <class... Args>
class Event {
  public:
    using Token = std::uint64_t;
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) { CopyFrom(other); }
    ~Event() {
        if (alive_) *alive_ = false;
    }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }

    Token Subscribe(Handler handler) {
        Token token = ++last_;
        if (!alive_) alive_ = std::make_shared<bool>(true);
        handlers_.push_back({token, std::make_shared<Handler>(std::move(handler)), 0});
        return token;
    }

    void Unsubscribe(Token token) {
        for (auto& e : handlers_) {
            if (e.token == token && !e.removedIn) e.removedIn = raises_ + 1;
        }
        Sweep();
    }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        const std::shared_ptr<bool> alive = alive_;
        const std::uint64_t raise = ++raises_;
        // Ends the raise however it ends, a handler's exception included, so
        // that the handlers removed meanwhile still go.
        struct Raising {
            const Event& event;
            const std::shared_ptr<bool>& alive;
            ~Raising() {
                if (!*alive) return;  // the event went with its owner
                --event.depth_;
                event.Sweep();
            }
        };
        ++depth_;
        const Raising raising{*this, alive};
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Entry& e = handlers_[i];
            // Removed before this raise began: not part of it.
            if (e.removedIn && raise >= e.removedIn) continue;
            const std::shared_ptr<Handler> handler = e.handler;
            if (*handler) (*handler)(args...);
            if (!*alive) return;
        }
    }

    void Clear() {
        for (auto& e : handlers_) {
            if (!e.removedIn) e.removedIn = raises_ + 1;
        }
        Sweep();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (auto& e : handlers_) n += e.removedIn ? 0 : 1;
        return n;
    }
    bool empty() const { return size() == 0; }

  private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
        // One more than the count of raises when it was removed (0: still
        // subscribed): the raises that began after its removal skip it.
        std::uint64_t removedIn;
    };

    void Sweep() const {
        if (depth_ > 0) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.removedIn != 0; });
    }
    void CopyFrom(const Event& other) {
        for (auto& e : other.handlers_) {
            if (!e.removedIn)
                handlers_.push_back({e.token, std::make_shared<Handler>(*e.handler), 0});
        }
        if (!handlers_.empty() && !alive_) alive_ = std::make_shared<bool>(true);
        last_ = other.last_;
    }

    mutable std::vector<Entry> handlers_;
    mutable std::uint64_t raises_ = 0;
    mutable int depth_ = 0;
    Token last_ = 0;
    // False once the event is destroyed; a raise under way holds it.
    std::shared_ptr<bool> alive_;
};

// A list of calls a scene binds to an object (a button's click, a mission's
// "on complete"). Raising an empty one does nothing.
class SceneEvent {
  public:
    // Copies the list on write, so that Invoke, which runs far more often
    // than handlers are added, allocates nothing.
    void Add(std::function<void()> call) {
        auto next = calls_ ? std::make_shared<List>(*calls_) : std::make_shared<List>();
        next->push_back(std::move(call));
        calls_ = std::move(next);
    }
    // Runs the list as it stood when the call began: a handler that adds to
    // or clears the event changes the next call's list, not this one.
    void Invoke() const {
        std::shared_ptr<const List> list = calls_;
        if (!list) return;
        for (auto& c : *list) {
            if (c) c();
        }
    }
    void Clear() { calls_.reset(); }
    bool empty() const { return !calls_ || calls_->empty(); }
    std::size_t size() const { return calls_ ? calls_->size() : 0; }

  private:
    using List = std::vector<std::function<void()>>;
    std::shared_ptr<const List> calls_;
};

}  // namespace engine
