#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class LogLevel { Debug, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    long long frame;
    double realTime;
};

// Process-wide log. Safe to call from any thread, including from inside a sink.
//
// The sink and stamp are snapshotted under a mutex and called outside it, so a
// sink may log or even replace itself without deadlocking, and a stamp may take
// engine locks without a lock-order inversion against the log. The price is that
// a sink can be called from several threads at once and must guard its own state.
class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;
    using Stamp = std::function<std::pair<long long, double>()>;

    static void Debug(std::string_view text);
    static void Error(std::string_view text);
    // False while no sink is installed and every line is dropped, so a caller
    // can skip building a line nobody will read.
    static bool Enabled();

    // An empty sink drops every line.
    static void SetSink(Sink sink);
    // Installs a sink and hands back the one it replaced, in one step, so that
    // temporary sinks can restore what was there without racing other threads.
    static Sink ExchangeSink(Sink sink);
    // The engine supplies frame number and simulated real time; without a stamp
    // both are 0. A line logged from inside the stamp is stamped 0 as well.
    static void SetStamp(Stamp stamp);
};

}  // namespace engine
