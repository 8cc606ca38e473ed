/*
 * Funnels the LogEvent overloads into Accept, which stamps the event with simulated real time and
 * records it both in the shared EventRecorder and in this object's own log. The overloads differ
 * only in how they build the parameter list, so a rule meant for all events belongs in Accept.
 */
#include "platform/vendors/firebase/Analytics.h"

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/Records.h"

namespace vendors::firebase {

void Analytics::LogEvent(const std::string& name) {
    Accept({name, {}, 0});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName,
                         std::int32_t parameterValue) {
    Accept({name, {Parameter(parameterName, static_cast<std::int64_t>(parameterValue))}, 0});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue) {
    Accept({name, {Parameter(parameterName, parameterValue)}, 0});
}

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    Accept({name, parameters, 0});
}

void Analytics::FailNextCalls(int count, std::string message) {
    failing_.FailNext(count, std::move(message));
}

std::vector<LoggedEvent> Analytics::EventsNamed(std::string_view name) const {
    return Named(events_, name);
}

void Analytics::Accept(LoggedEvent event) {
    // Comes before any recording, so a call made to fail appears in neither log.
    failing_.ThrowIfDue();
    event.time = engine_.Time().realTime();
    std::vector<RecordedParam> params;
    params.reserve(event.parameters.size());
    for (auto& p : event.parameters) {
        RecordedParam r{p.name, std::string()};
        // Assigns whichever alternative the variant holds, so numbers are not turned into text
        // here.
        std::visit([&r](const auto& v) { r.value = v; }, p.value);
        params.push_back(std::move(r));
    }
    engine_.Service<EventRecorder>().Record("firebase", event.name, std::move(params));
    events_.push_back(std::move(event));
}

}  // namespace vendors::firebase
