/*
 * Guards the JSON library on both sides: text is checked for nesting depth before it is parsed,
 * library exceptions become an empty result with a readable reason, and output replaces bad bytes
 * instead of throwing. The reason itself is cleaned up so that it can go into a UTF-8 log.
 */
#include "platform/engine/JsonDocument.h"

#include <cstdint>
#include <cstdio>

namespace engine {
namespace {

// Brackets outside strings, counted before the library sees the text, so a
// document nested 50,000 deep is refused without being built.
bool NestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" doesn't end the string and
                // brackets after it stay uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 100, the 101st bracket open at once is refused.
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The library's messages begin "[json.exception.parse_error.101] "; the
// reader of a log line needs only what follows.
std::string Plain(const char* what) {
    std::string_view text(what);
    if (!text.empty() && text.front() == '[') {
        if (auto close = text.find("] "); close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
    }
    if (IsUtf8(text)) return std::string(text);
    // The message quotes the text it stopped at, which may be the bad bytes
    // themselves; a log line must stay UTF-8.
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Four characters and the terminator fit; byte 0xC3 becomes the text \xC3. Every byte
            // from 0x80 up is escaped, valid sequences included.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        std::uint32_t cp;
        // 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2 and two-byte
        // sequences need no minimum check below.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the text; i < n keeps the subtraction from
        // wrapping.
        if (n - i < static_cast<std::size_t>(length)) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which
            // is U+00E9.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // E0 80 80, for example, decodes to 0, below 0x800, and is refused as overlong.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        // Written only on failure; after a success `problem` keeps its earlier content.
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (NestedTooDeep(text)) {
        return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(Plain(e.what()));
    }
}

std::string DumpJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
