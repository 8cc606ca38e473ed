#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Subscribing returns a token for unsubscribing; handlers
// may subscribe or unsubscribe while the event is being raised, which affects
// the next raise only.
template <class... Args>
class Event {
  public:
    using Token = std::uint64_t;
    using Handler = std::function<void(Args...)>;

    Token Subscribe(Handler handler) {
        Token token = ++last_;
        handlers_.push_back({token, std::move(handler)});
        return token;
    }

    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
    }

    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& e : snapshot) {
            if (e.handler) e.handler(args...);
        }
    }

    void Clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

  private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Token last_ = 0;
};

// A list of calls a scene binds to an object (a button's click, a mission's
// "on complete"). Raising an empty one does nothing.
class SceneEvent {
  public:
    void Add(std::function<void()> call) { calls_.push_back(std::move(call)); }
    void Invoke() const {
        auto snapshot = calls_;
        for (auto& c : snapshot) {
            if (c) c();
        }
    }
    void Clear() { calls_.clear(); }
    bool empty() const { return calls_.empty(); }
    std::size_t size() const { return calls_.size(); }

  private:
    std::vector<std::function<void()>> calls_;
};

}  // namespace engine
