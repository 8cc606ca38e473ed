/*
 * Each line goes through Write, which copies the shared pointers to the current sink and stamp
 * under the mutex, then stamps the line and delivers it unlocked. Replacing either one swaps a
 * pointer, so a call already under way finishes with the old function.
 */
#include "platform/engine/Log.h"

#include <memory>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<const Log::Sink> sink;
    std::shared_ptr<const Log::Stamp> stamp;
};

// Never destroyed: static destructors elsewhere may still log during exit.
State& Current() {
    static State* state = new State;
    return *state;
}

// Per thread, so a stamp that logs doesn't call itself again, while lines from other threads are
// still stamped.
thread_local bool insideStamp = false;

void Write(LogLevel level, std::string_view text) {
    std::shared_ptr<const Log::Sink> sink;
    std::shared_ptr<const Log::Stamp> stamp;
    {
        State& state = Current();
        std::lock_guard lock(state.mutex);
        sink = state.sink;
        stamp = state.stamp;
    }
    // Leaves before the text is copied or the stamp is called.
    if (!sink) return;

    LogLine line{level, std::string(text), 0, 0.0};
    if (stamp && !insideStamp) {
        insideStamp = true;
        std::tie(line.frame, line.realTime) = (*stamp)();
        insideStamp = false;
    }
    (*sink)(line);
}

}  // namespace

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}

void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

bool Log::Enabled() {
    State& state = Current();
    std::lock_guard lock(state.mutex);
    return state.sink != nullptr;
}

void Log::SetSink(Sink sink) {
    ExchangeSink(std::move(sink));
}

Log::Sink Log::ExchangeSink(Sink sink) {
    // An empty function becomes a null pointer, which is what Enabled and Write test for.
    auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::shared_ptr<const Sink> previous;
    {
        State& state = Current();
        std::lock_guard lock(state.mutex);
        previous = std::exchange(state.sink, std::move(next));
    }
    // Copied, not moved, because another thread may still be running it.
    return previous ? *previous : Sink{};
}

void Log::SetStamp(Stamp stamp) {
    auto next = stamp ? std::make_shared<const Stamp>(std::move(stamp)) : nullptr;
    State& state = Current();
    std::lock_guard lock(state.mutex);
    state.stamp = std::move(next);
}

}  // namespace engine
