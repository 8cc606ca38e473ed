#include "platform/engine/Clock.h"

#include <cmath>
#include <ctime>
#include <locale>
#include <sstream>

#include <date/date.h>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace engine {
namespace {

using namespace std::chrono;

int MachineOffsetMinutes(Clock::TimePoint utc) {
    const std::time_t seconds =
        system_clock::to_time_t(time_point_cast<system_clock::duration>(utc));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The one shape of text the clock reads, checked before the date library
// parses it: the library is lenient about what it accepts (one-digit months,
// a sign before the year, a bare "." after the seconds, ten fraction digits,
// "+1:00", "+01", "+15:00", "+01:60"), and saved dates must mean one thing.
//   YYYY-MM-DDTHH:MM:SS[.F{1,9}][Z|+HH:MM|-HH:MM], the offset at most 14:59.
// Gives the format to parse it with, or none.
const char* Iso8601Format(std::string_view text) {
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < kShape.size()) return nullptr;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(text[i]) : text[i] != kShape[i]) return nullptr;
    }
    std::size_t at = kShape.size();
    if (at < text.size() && text[at] == '.') {
        std::size_t digits = 0;
        while (at + 1 + digits < text.size() && IsDigit(text[at + 1 + digits])) ++digits;
        if (digits < 1 || digits > 9) return nullptr;
        at += 1 + digits;
    }
    const std::string_view zone = text.substr(at);
    if (zone.empty()) return "%FT%T";
    if (zone == "Z") return "%FT%TZ";
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !IsDigit(zone[1]) ||
        !IsDigit(zone[2]) || zone[3] != ':' || !IsDigit(zone[4]) || !IsDigit(zone[5])) {
        return nullptr;
    }
    const int hours = (zone[1] - '0') * 10 + (zone[2] - '0');
    const int minutes = (zone[4] - '0') * 10 + (zone[5] - '0');
    if (hours > 14 || minutes > 59) return nullptr;
    return "%FT%T%Ez";
}

// The saved form's unit: seven fractional digits.
using Ticks = duration<long long, std::ratio<1, 10'000'000>>;

}  // namespace

Clock::Clock()
    : utc_(time_point_cast<nanoseconds>(system_clock::now())),
      offsetMinutes_(MachineOffsetMinutes(utc_)) {}

void Clock::Set(TimePoint utc, int utcOffsetMinutes) {
    utc_ = utc;
    offsetMinutes_ = utcOffsetMinutes;
}

void Clock::Advance(double realSeconds) {
    Move(realSeconds, "Advance");
}

void Clock::ShiftHours(double hours) {
    Move(hours * 3600.0, "ShiftHours");
}

void Clock::Advance(std::chrono::nanoseconds step) {
    MoveNanos(step.count(), static_cast<double>(step.count()) / 1e9, "Advance");
}

void Clock::Move(double seconds, const char* what) {
    const double step = seconds * 1e9;
    MoveNanos(std::isfinite(step) && std::abs(step) <= 9.2e18 ? std::llround(step) : 0, seconds,
              what);
}

void Clock::MoveNanos(long long nanos, double seconds, const char* what) {
    // Nanosecond ticks cover only about 292 years either side of 1970.
    long long moved = 0;
    if (!std::isfinite(seconds) || std::abs(seconds) > 9.2e9 ||
        __builtin_add_overflow(utc_.time_since_epoch().count(), nanos, &moved)) {
        Log::Error(std::string("Clock::") + what + " ignored a step of " + ToText(seconds) +
                   " seconds");
        return;
    }
    utc_ = TimePoint(nanoseconds(moved));
}

Clock::TimePoint Clock::UtcNow() const {
    return utc_;
}

Clock::TimePoint Clock::LocalNow() const {
    return utc_ + minutes(offsetMinutes_);
}

int Clock::UtcOffsetMinutes() const {
    return offsetMinutes_;
}

std::string Clock::FormatIso8601Local(TimePoint local, int offsetMinutes) {
    // "2026-12-27T13:49:23.1234567+01:00": the fraction truncated (towards the
    // past) to seven digits, the offset always with its sign and a colon.
    const date::local_time<Ticks> wall{floor<Ticks>(local.time_since_epoch())};
    const seconds offset = minutes(offsetMinutes);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    date::to_stream(out, "%FT%T%Ez", wall, static_cast<const std::string*>(nullptr), &offset);
    return out.str();
}

std::optional<std::pair<Clock::TimePoint, int>> Clock::ParseIso8601(std::string_view text) {
    const char* format = Iso8601Format(text);
    if (!format) return std::nullopt;

    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    date::fields<nanoseconds> fields;
    minutes offset{0};
    date::from_stream(in, format, fields, static_cast<std::string*>(nullptr), &offset);
    // The library checks the calendar (month lengths, leap years) and the
    // time of day (no hour 24, no minute or second 60).
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !fields.ymd.ok() ||
        !fields.has_tod || !fields.tod.in_conventional_range()) {
        return std::nullopt;
    }
    // A day's margin at each end keeps the time of day and offset from overflowing.
    const auto day = date::sys_days(fields.ymd).time_since_epoch().count();
    const auto first = (ceil<days>(TimePoint::min()) + days(1)).time_since_epoch().count();
    const auto last = (floor<days>(TimePoint::max()) - days(1)).time_since_epoch().count();
    if (day < first || day > last) return std::nullopt;

    const TimePoint local = TimePoint(days(day)) + fields.tod.to_duration();
    return std::pair{local, static_cast<int>(offset.count())};
}

double Clock::DaysBetween(TimePoint a, TimePoint b) {
    return duration<double, days::period>(b - a).count();
}

}  // namespace engine
