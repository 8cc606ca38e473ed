#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Every JSON document the program reads (profiles, the ads configuration,
// settings, remote values, attribution data) comes through here, so bad text
// is refused the same way everywhere and never escapes as an exception.

// Deeper than any document of ours; bounding it keeps the recursive walks
// over a document (dump, copy, the readers) from overflowing the stack.
inline constexpr int kMaxJsonDepth = 100;

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsUtf8(std::string_view text);

// The whole text as one document, or none with the reason in `problem`: bad
// syntax, a number beyond a double's range, a string that is not UTF-8, or
// arrays and objects nested deeper than kMaxJsonDepth.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* problem = nullptr);

// dump() that never throws: bytes that are not UTF-8 come out as U+FFFD.
std::string DumpJson(const nlohmann::json& value, int indent = -1);

}  // namespace engine
