#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Numbers and booleans in one fixed text form, so logs, reports and saved
// values read the same on every machine and from one run to the next.

std::string ToText(bool value);
// A float: rounded to seven significant digits, trailing zeros dropped
// (2.9999998f is "3", 0.1f is "0.1"). A double: the shortest text that reads
// back to the same value. Exponent form only for very large or small
// magnitudes ("1E-05", "1E+15").
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
std::string ToText(long long value);
// Would otherwise silently pick the bool overload.
std::string ToText(const char*) = delete;

// Strict: surrounding whitespace is ignored, anything else must be part of the value.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt64(std::string_view text);
// "true"/"false" in any case, or "1"/"0".
std::optional<bool> ParseBool(std::string_view text);

}  // namespace engine
