#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vendors::firebase {

// A remote-configuration default or value as the app hands it over: the SDK
// keeps the type it was given, so a default registered as an integer reads
// back as one.
using Variant = std::variant<bool, std::int32_t, std::int64_t, double, std::string>;

// "bool", "int", "long", "double" or "string": for logs and recorded calls.
const char* TypeName(const Variant& value);
// The text remote configuration would serve for the value: booleans as
// "true"/"false", numbers in shortest round-trip form.
std::string ToServedText(const Variant& value);

}  // namespace vendors::firebase
