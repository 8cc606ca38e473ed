#include "platform/engine/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Lays out the digits by one rule: plain notation while
// the decimal point sits within max(digits, precision) places, exponent form
// beyond that or for magnitudes below 1E-04. `rounded` takes the value to
// `precision` significant digits first (trailing zeros dropped); otherwise
// the digits are the shortest that read back to the same value.
template <class F>
std::string Floating(F value, int precision, bool rounded) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    char buffer[64];
    const auto result = rounded ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                std::chars_format::scientific, precision - 1)
                                : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

    std::string out;
    if (scientific.front() == '-') {
        out += '-';
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string digits(1, scientific[0]);
    if (e > 1) digits.append(scientific.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    const int count = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // digits are 0.ddd x 10^scale
    if (scale > std::max(count, precision) || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += '.';
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars rejects a leading '+', which people write and saved texts may hold.
std::string_view DropPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = DropPlus(Trim(text));
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string ToText(bool value) {
    return value ? "True" : "False";
}

std::string ToText(float value) {
    // A float prints with at most seven significant digits, as the platform's
    // default form does: 2.9999998f shows as "3".
    return Floating(value, 7, true);
}

std::string ToText(double value) {
    return Floating(value, 15, false);
}

std::string ToText(int value) {
    return std::to_string(value);
}

std::string ToText(long long value) {
    return std::to_string(value);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseWhole<double>(text);
}

std::optional<long long> ParseInt64(std::string_view text) {
    return ParseWhole<long long>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    if (text == "1" || EqualsIgnoringCase(text, "true")) return true;
    if (text == "0" || EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace engine
