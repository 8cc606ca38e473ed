#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The wall clock the game sees. It moves only when told to, so runs are
// repeatable and time can be skipped ahead to test day changes.
class Clock {
  public:
    using TimePoint = std::chrono::sys_time<std::chrono::nanoseconds>;

    // Starts at the machine's current time and UTC offset.
    Clock();

    void Set(TimePoint utc, int utcOffsetMinutes);
    // Both move the clock by a signed amount; a step that is not finite or would
    // leave the representable range (years 1678..2261) is logged and ignored.
    void Advance(double realSeconds);
    void Advance(std::chrono::nanoseconds step);
    void ShiftHours(double hours);

    TimePoint UtcNow() const;
    // A wall reading: UTC plus the offset, for showing and for calendar maths.
    TimePoint LocalNow() const;
    int UtcOffsetMinutes() const;

    // "2026-12-27T13:49:23.1234567+01:00": seven fractional digits (truncated).
    static std::string FormatIso8601Local(TimePoint local, int offsetMinutes);
    // Reads FormatIso8601Local's form back as (local wall reading, offset minutes),
    // so the pair can be passed straight back to it; UTC is local minus the offset.
    // The fraction (1 to 9 digits) and offset are optional; "Z" or no offset is 0.
    // Dates too near the ends of the TimePoint range are refused.
    static std::optional<std::pair<TimePoint, int>> ParseIso8601(std::string_view text);
    // Positive when b is later than a.
    static double DaysBetween(TimePoint a, TimePoint b);

  private:
    void Move(double seconds, const char* what);
    void MoveNanos(long long nanos, double seconds, const char* what);

    TimePoint utc_;
    int offsetMinutes_;
};

}  // namespace engine
