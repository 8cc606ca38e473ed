#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/FailingCalls.h"
#include "platform/vendors/Records.h"

namespace vendors::firebase {

// A typed event parameter: text, 64-bit integer or double.
struct Parameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}

    std::string name;
    Value value;
};

struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
    double time = 0;  // simulated real time
};

// Firebase Analytics. Every accepted event is recorded here and in the
// EventRecorder (service "firebase"). A test can make the next calls throw
// std::runtime_error, as the real service may.
class Analytics : public engine::EngineService {
  public:
    explicit Analytics(engine::Engine& engine) : engine_(engine) {}

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName,
                  std::int32_t parameterValue);
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    // ---- scripting
    void FailNextCalls(int count, std::string message = "analytics unavailable");

    // ---- records
    const RecordLog<LoggedEvent>& events() const { return events_; }
    std::vector<LoggedEvent> EventsNamed(std::string_view name) const;
    void ClearEvents() { events_.clear(); }

  private:
    void Accept(LoggedEvent event);

    engine::Engine& engine_;
    RecordLog<LoggedEvent> events_;
    FailingCalls failing_;
};

}  // namespace vendors::firebase
