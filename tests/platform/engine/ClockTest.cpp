/*
 * Checks that Clock keeps time as whole nanoseconds, moves by steps given in seconds or hours, and
 * turns local times into ISO 8601 text and back. A clock holds a UTC instant and an offset in
 * minutes, and its local time is the sum of the two. The text functions are static and take the
 * local time and its offset as a pair, so the text tests need no Clock object. SavedForm is a
 * second, independent writer that the real one is compared with.
 */
#include "platform/engine/Clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/engine/LogCapture.h"
#include "support/EnvVar.h"

namespace engine {
namespace {

using namespace std::chrono;
using TimePoint = Clock::TimePoint;

// Builds a calendar time with nanosecond precision. Local times use the same TimePoint type as UTC
// ones, so the type does not tell them apart; the offset travels separately.
constexpr TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s, long long ns = 0) {
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s) +
           nanoseconds(ns);
}

TEST(ClockTest, SetAdvanceAndShift) {
    Clock clock;
    clock.Set(At(2026, 12, 27, 12, 49, 23), 60);
    EXPECT_EQ(clock.UtcNow(), At(2026, 12, 27, 12, 49, 23));
    EXPECT_EQ(clock.LocalNow(), At(2026, 12, 27, 13, 49, 23));
    EXPECT_EQ(clock.UtcOffsetMinutes(), 60);

    clock.Advance(0.25);
    // One nanosecond must survive next to a date in 2026. A double counting seconds since 1970
    // could not hold it, as its steps there are over 200 ns wide.
    clock.Advance(1e-9);
    EXPECT_EQ(clock.UtcNow(), At(2026, 12, 27, 12, 49, 23, 250000001));
    // 12:49:23 plus 12 hours is 00:49:23 on the 28th, and half an hour back is 00:19:23. Fractions
    // and negative steps are both valid.
    clock.ShiftHours(12);
    clock.ShiftHours(-0.5);
    EXPECT_EQ(clock.UtcNow(), At(2026, 12, 28, 0, 19, 23, 250000001));
    clock.Advance(-86400);
    EXPECT_EQ(clock.UtcNow(), At(2026, 12, 27, 0, 19, 23, 250000001));
}

TEST(ClockTest, ManySmallStepsDoNotDrift) {
    Clock clock;
    clock.Set(At(2030, 1, 1, 0, 0, 0), 0);
    // 0.001 has no exact binary form, so each step must come to exactly 1,000,000 ns. Losing one
    // nanosecond a step would leave the total 100,000 ns short of 1 min 40 s.
    for (int i = 0; i < 100000; ++i) clock.Advance(0.001);
    EXPECT_EQ(clock.UtcNow(), At(2030, 1, 1, 0, 1, 40));
}

TEST(ClockTest, StepsThatCannotBeTakenAreLoggedAndIgnored) {
    // Signed 64-bit nanoseconds reach about 9.22e9 seconds, so even 1e10, the smallest size here,
    // does not fit, whether read as seconds or as hours.
    const double steps[] = {std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 1e12, -1e12, 1e10};
    for (double step : steps) {
        Clock clock;
        clock.Set(At(2026, 1, 1, 0, 0, 0), 0);
        // The capture starts after Set, so the two lines expected below are one from Advance and
        // one from ShiftHours.
        LogCapture capture;
        clock.Advance(step);
        clock.ShiftHours(step);
        EXPECT_EQ(clock.UtcNow(), At(2026, 1, 1, 0, 0, 0)) << step;
        EXPECT_EQ(capture.Lines().size(), 2u) << step;
    }
}

TEST(ClockTest, StartsFromTheMachineClockAndZone) {
    std::optional<EnvVar> zone;
    // A POSIX zone rule needs no zone database: five and a half hours ahead of UTC.
    zone.emplace("TZ", "IST-5:30");
    // The C library takes its zone from TZ when tzset runs, so it is called after each change of
    // the variable.
    tzset();
    const auto before = system_clock::now();
    Clock clock;
    const auto after = system_clock::now();
    // Holding the variable in an optional lets it end before the scope does, so that tzset can
    // follow. The offset checked below must be the one taken at construction.
    zone.reset();
    tzset();

    EXPECT_EQ(clock.UtcOffsetMinutes(), 330);
    EXPECT_GE(clock.UtcNow(), before);
    EXPECT_LE(clock.UtcNow(), after);
    EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), minutes(330));
}

TEST(ClockTest, FormatsLocalTimeWithOffset) {
    // The time is already local: the offset is only written after it, not added. Fractions are cut
    // to seven digits, not rounded, or the 1999 case would turn into the year 2000.
    const struct {
        TimePoint local;
        int offset;
        const char* text;
    } cases[] = {
        {At(2026, 12, 27, 13, 49, 23, 123456789), 60, "2026-12-27T13:49:23.1234567+01:00"},
        {At(2026, 1, 2, 3, 4, 5), 0, "2026-01-02T03:04:05.0000000+00:00"},
        {At(1999, 12, 31, 23, 59, 59, 999999999), -330, "1999-12-31T23:59:59.9999999-05:30"},
        {At(1969, 7, 20, 20, 17, 40, 100), 840, "1969-07-20T20:17:40.0000001+14:00"},
        {At(2024, 2, 29, 0, 0, 0), -720, "2024-02-29T00:00:00.0000000-12:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clock::FormatIso8601Local(c.local, c.offset), c.text);
}

// Saved first-session dates are compared as text by nobody but read back by
// every later launch, so the written form must never drift: this is the form
// the clock has always written, spelled out field by field.
std::string SavedForm(TimePoint local, int offsetMinutes) {
    // Rounding down keeps the time of day positive before 1970. One nanosecond before 1970 gives
    // day -1 and 23:59:59.999999999, where rounding towards zero would give day 0 and a negative
    // time.
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);
    // The sign is printed on its own, so the division needs a positive number: -330 becomes 330,
    // then 05 and 30 behind a minus.
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02lld.%07lld%c%02d:%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count() / 100),
                  offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buffer;
}

TEST(ClockTest, TheWrittenFormIsByteForByteTheSavedOne) {
    // Instants spread over the clock's whole range, before and after 1970,
    // with fractions that truncate; offsets from -14:00 to +14:00.
    long long ns = -9'000'000'000'000'000'000LL;
    for (int i = 0; i < 2000; ++i) {
        // Steps of about 104 days run from 1684 to 2255. The last value is about 9.0002e18, still
        // below the 64-bit limit of 9.22e18. The part that grows with i varies the fraction.
        ns += 9'000'000'000'000'000LL + 123'456'789LL * i;
        const TimePoint local{nanoseconds(ns)};
        // The remainder runs from 0 to 1680, giving -840 to 840 minutes. 37 shares no factor with
        // 1681, so 2000 rounds reach every offset in that range.
        const int offset = (i * 37) % (2 * 14 * 60 + 1) - 14 * 60;
        const std::string written = Clock::FormatIso8601Local(local, offset);
        ASSERT_EQ(written, SavedForm(local, offset)) << ns << " " << offset;
        const auto back = Clock::ParseIso8601(written);
        ASSERT_TRUE(back) << written;
        // The texts are compared, not the instants, because writing drops up to 99 ns that parsing
        // cannot bring back.
        EXPECT_EQ(Clock::FormatIso8601Local(back->first, back->second), written);
    }
    EXPECT_EQ(Clock::FormatIso8601Local(At(1969, 12, 31, 23, 59, 59, 999999999), 0),
              "1969-12-31T23:59:59.9999999+00:00");
}

TEST(ClockTest, ParsesTheFormsItWritesAndOthersCommonlyUse) {
    // The parsed time stays local as written, with the offset beside it. Without a zone the offset
    // is 0. Fraction digits count from the left, so .5 is 500,000,000 ns.
    const struct {
        const char* text;
        TimePoint local;
        int offset;
    } cases[] = {
        {"2026-12-27T13:49:23.1234567+01:00", At(2026, 12, 27, 13, 49, 23, 123456700), 60},
        {"2026-12-27T13:49:23+01:00", At(2026, 12, 27, 13, 49, 23), 60},
        {"2026-12-27T13:49:23.5Z", At(2026, 12, 27, 13, 49, 23, 500000000), 0},
        {"2026-12-27T13:49:23", At(2026, 12, 27, 13, 49, 23), 0},
        {"2026-12-27T13:49:23.123456789-05:30", At(2026, 12, 27, 13, 49, 23, 123456789), -330},
        {"2024-02-29T00:00:00-00:00", At(2024, 2, 29, 0, 0, 0), 0},
        {"1970-01-01T00:00:00Z", TimePoint{}, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = Clock::ParseIso8601(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->first, c.local) << c.text;
        EXPECT_EQ(parsed->second, c.offset) << c.text;
    }

    const char* written = "2031-06-15T08:00:01.0000042-07:00";
    const auto parsed = Clock::ParseIso8601(written);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(Clock::FormatIso8601Local(parsed->first, parsed->second), written);
}

TEST(ClockTest, RefusesGarbage) {
    // Offsets must be written as hh:mm with two digits each, and nothing may stand before or after
    // the text. The last two are real dates, but nanoseconds in 64 bits only reach from 1677 to
    // 2262.
    const char* cases[] = {
        "",
        "garbage",
        "2026-12-27",
        "2026-12-27 13:49:23",
        "2026-12-27t13:49:23",
        "2026-13-01T00:00:00",
        "2026-02-30T00:00:00",
        "2025-02-29T00:00:00",
        "2026-12-27T24:00:00",
        "2026-12-27T23:60:00",
        "2026-12-27T23:59:60",
        "2026-12-27T13:49:23.",
        "2026-12-27T13:49:23.1234567890",
        "2026-12-27T13:49:23+1:00",
        "2026-12-27T13:49:23+01",
        "2026-12-27T13:49:23+0100",
        "2026-12-27T13:49:23+15:00",
        "2026-12-27T13:49:23+01:60",
        "2026-12-27T13:49:23Z ",
        "2026-12-27T13:49:23ZZ",
        " 2026-12-27T13:49:23",
        "+2026-12-27T13:49:23",
        "2026-1-27T13:49:23",
        "0001-01-01T00:00:00",
        "9999-12-31T23:59:59",
    };
    for (const char* text : cases) EXPECT_FALSE(Clock::ParseIso8601(text)) << '"' << text << '"';
}

TEST(ClockTest, DaysBetweenIsSignedAndFractional) {
    const TimePoint a = At(2026, 12, 27, 0, 0, 0);
    // The result is the second time minus the first, so 36 hours forward is 1.5 and the swapped
    // call is -1.5.
    EXPECT_DOUBLE_EQ(Clock::DaysBetween(a, At(2026, 12, 28, 12, 0, 0)), 1.5);
    EXPECT_DOUBLE_EQ(Clock::DaysBetween(At(2026, 12, 28, 12, 0, 0), a), -1.5);
    EXPECT_DOUBLE_EQ(Clock::DaysBetween(a, At(2027, 12, 27, 0, 0, 0)), 365.0);
    EXPECT_DOUBLE_EQ(Clock::DaysBetween(a, a), 0.0);
}

}  // namespace
}  // namespace engine
