#include "platform/engine/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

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

// Reads exactly `count` digits.
bool Digits(std::string_view& text, int count, int& out) {
    if (text.size() < static_cast<std::size_t>(count)) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    text.remove_prefix(static_cast<std::size_t>(count));
    return true;
}

bool Literal(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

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

void Clock::Move(double seconds, const char* what) {
    // Nanosecond ticks cover only about 292 years either side of 1970.
    const double step = seconds * 1e9;
    long long moved = 0;
    if (!std::isfinite(step) || std::abs(step) > 9.2e18 ||
        __builtin_add_overflow(utc_.time_since_epoch().count(), std::llround(step), &moved)) {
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
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);
    const long long ticks = time.subseconds().count() / 100;
    const int offset = std::abs(offsetMinutes);

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02lld.%07lld%c%02d:%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()), ticks,
                  offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buffer;
}

std::optional<std::pair<Clock::TimePoint, int>> Clock::ParseIso8601(std::string_view text) {
    int y, mo, d, h, mi, s;
    if (!Digits(text, 4, y) || !Literal(text, '-') || !Digits(text, 2, mo) || !Literal(text, '-') ||
        !Digits(text, 2, d) || !Literal(text, 'T') || !Digits(text, 2, h) || !Literal(text, ':') ||
        !Digits(text, 2, mi) || !Literal(text, ':') || !Digits(text, 2, s)) {
        return std::nullopt;
    }
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // A day's margin at each end keeps the time of day and offset from overflowing.
    const sys_days first = ceil<days>(TimePoint::min()) + days(1);
    const sys_days last = floor<days>(TimePoint::max()) - days(1);
    if (sys_days(date) < first || sys_days(date) > last) return std::nullopt;

    long long fraction = 0;
    if (Literal(text, '.')) {
        int places = 0;
        for (int digit; places < 9 && Digits(text, 1, digit); ++places) {
            fraction = fraction * 10 + digit;
        }
        if (places == 0) return std::nullopt;
        for (int i = places; i < 9; ++i) fraction *= 10;
    }

    int offset = 0;
    if (!Literal(text, 'Z') && !text.empty()) {
        const bool negative = text.front() == '-';
        int oh, om;
        if ((!Literal(text, '+') && !Literal(text, '-')) || !Digits(text, 2, oh) ||
            !Literal(text, ':') || !Digits(text, 2, om) || oh > 14 || om > 59) {
            return std::nullopt;
        }
        offset = (negative ? -1 : 1) * (oh * 60 + om);
    }
    if (!text.empty()) return std::nullopt;

    const TimePoint local =
        sys_days(date) + hours(h) + minutes(mi) + seconds(s) + nanoseconds(fraction);
    return std::pair{local, offset};
}

double Clock::DaysBetween(TimePoint a, TimePoint b) {
    return duration<double, days::period>(b - a).count();
}

}  // namespace engine
