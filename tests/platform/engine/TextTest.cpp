/*
 * Pins down how numbers and booleans turn into text and how text is read back. Tables of value and
 * expected text cover the ToText overloads, a seeded random run checks that floating text survives
 * the return trip, and further tables cover the parsers. A double keeps as many digits as it needs
 * to be read back exactly, while a float is cut to seven significant digits. The parsers answer
 * with an optional, so refused text gives nullopt and not a partial or default value.
 */
#include "platform/engine/Text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <random>

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TextTest, Booleans) {
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
}

// The lowest values matter most here: they have no positive counterpart, so code that negates
// before writing digits would overflow on them.
TEST(TextTest, Integers) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-17), "-17");
    EXPECT_EQ(ToText(INT_MIN), "-2147483648");
    EXPECT_EQ(ToText(LLONG_MAX), "9223372036854775807");
    EXPECT_EQ(ToText(LLONG_MIN), "-9223372036854775808");
}

TEST(TextTest, Doubles) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {30, "30"},
        {4.5, "4.5"},
        {0.1, "0.1"},
        {-1.5, "-1.5"},
        {0, "0"},
        {-0.0, "-0"},
        {100, "100"},
        {1e6, "1000000"},
        {123456.789, "123456.789"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {1234567890123456.0, "1234567890123456"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {5e-324, "5E-324"},
        {0.30000000000000004, "0.30000000000000004"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

TEST(TextTest, Floats) {
    const struct {
        // Must stay a float: widened to double, 0.1f would print as 0.10000000149011612.
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {30.f, "30"},
        {-1.5f, "-1.5"},
        {4.5f, "4.5"},
        {1234567.f, "1234567"},
        {16777216.f, "1.677722E+07"},
        {1e7f, "1E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},
        {1.0f / 3.0f, "0.3333333"},
        // Seven significant digits at most: a sum that misses 3 by one step
        // of the float still shows as 3.
        {2.9999998f, "3"},
        {0.90000004f, "0.9"},
        {12345.67f, "12345.67"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

// A double's text must read back to the very same bits, whatever the layout
// chosen; a float's to the float nearest its seven significant digits.
TEST(TextTest, FloatingTextReadsBackExactly) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 bits(12345);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t raw = bits();
        double d;
        // Random bits, not random values, reach tiny, huge and infinite numbers alike.
        std::memcpy(&d, &raw, sizeof d);
        float f;
        const auto raw32 = static_cast<std::uint32_t>(raw);
        std::memcpy(&f, &raw32, sizeof f);

        // NaN is left out because its text cannot carry the payload bits. Infinity stays in and
        // must be read back.
        if (!std::isnan(d)) {
            const std::string text = ToText(d);
            const std::optional<double> back = ParseDouble(text);
            ASSERT_TRUE(back) << text;
            // Comparing bytes tells -0 from 0, which == would not.
            EXPECT_EQ(std::memcmp(&*back, &d, sizeof d), 0) << text;
        }
        if (!std::isnan(f) && !std::isinf(f)) {
            const std::string text = ToText(f);
            char seven[32];
            // One digit before the point and six after make seven: 16777216 becomes 1.677722e+07.
            std::snprintf(seven, sizeof seven, "%.6e", static_cast<double>(f));
            float expected = 0;
            std::from_chars(seven, seven + std::strlen(seven), expected);
            float back = 0;
            // Read straight into a float, so that rounding happens once and not first to double
            // and then to float.
            std::from_chars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(std::memcmp(&back, &expected, sizeof f), 0) << text << " vs " << seven;
        }
    }
}

// Blanks around the number and a single leading sign are accepted. Trailing characters, a second
// sign, hex, a decimal comma and a value too large for a double are refused.
TEST(TextTest, ParseDouble) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"4.5", 4.5},          {"  -1.5\t", -1.5},      {"+2", 2},
        {"1E-05", 1e-05},      {"1e+15", 1e15},         {".5", 0.5},
        {"Infinity", kInf},    {"-Infinity", -kInf},    {"", std::nullopt},
        {"   ", std::nullopt}, {"1.5x", std::nullopt},  {"1 2", std::nullopt},
        {"+-1", std::nullopt}, {"--1", std::nullopt},   {"0x10", std::nullopt},
        {"1,5", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
    // NaN equals nothing, itself included, so it cannot sit in the table. A refusal would turn
    // into 0 here and fail the check.
    EXPECT_TRUE(std::isnan(ParseDouble("NaN").value_or(0)));
}

// Both limits of the type must be read, and one past the upper limit must be refused, not wrapped
// or clamped. A sign needs a digit right after it.
TEST(TextTest, ParseInt64) {
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"9223372036854775807", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
        {"9223372036854775808", std::nullopt},
        {"1.0", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt64(c.text), c.value) << '"' << c.text << '"';
}

// Case and outer blanks do not matter, but the word must match whole: 01 is refused although its
// numeric value is 1.
TEST(TextTest, ParseBool) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},          {"True", true},        {"FALSE", false},
        {" false ", false},      {"1", true},           {"0", false},
        {"yes", std::nullopt},   {"2", std::nullopt},   {"", std::nullopt},
        {"truex", std::nullopt}, {"tru", std::nullopt}, {"01", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseBool(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace engine
