/*
 * Parses JSON text and reads typed values from it, turning failures into a message instead of an
 * exception. ParseJson counts nesting first, then hands the text to the library and converts what
 * it throws into a reason. A JsonField is a pointer to a value inside the caller's document, the
 * path that led to it, and a pointer to one problem string shared with the fields derived from it.
 * An empty string means no problem, so the first Fail to write there stops the later typed reads.
 * The string must start out empty, and the document must outlive its fields.
 */
#include "platform/engine/JsonDocument.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine/Text.h"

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
                // Skips the escaped character, so the quote in \" does not end the string. A
                // backslash at the very end only carries i past the size, which ends the loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            // Unmatched closers can take the count below zero; the parser refuses such text at the
            // first of them, so the miscount lets nothing deeper through.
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
    // The message quotes the text it stopped at, which may be the bad bytes
    // themselves; a log line must stay UTF-8.
    return Printable(text);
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
        // 0xC0 and 0xC1 could only begin overlong two-byte forms, so leaving them out here spares
        // two-byte sequences the check below. The lead's payload bits start cp: E2 82 AC goes from
        // 0x2 to 0x82 to 0x20AC.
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
        if (n - i < static_cast<std::size_t>(length)) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // E0 80 80 decodes to 0 and is refused as overlong, ED A0 80 to 0xD800 as a surrogate, and
        // F4 90 80 80 to 0x110000 as too large.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// One bad byte changes how the whole text is treated: valid multi-byte characters and control
// characters elsewhere in it are escaped as well, while UTF-8 text keeps its line breaks.
std::string Printable(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && byte >= 0x20) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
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

JsonField::JsonField(const nlohmann::json& document, std::string& problem)
    : JsonField(document, std::string(), &problem) {}

JsonField::JsonField(const nlohmann::json& value, std::string path, std::string* problem)
    : value_(&value), path_(std::move(path)), problem_(problem) {}

// The root has an empty path, so its member is plain "missions", while a member of missions[2]
// becomes missions[2].index. The key goes through Printable because paths end up in messages.
std::string JsonField::Child(std::string_view key) const {
    const std::string name = Printable(key);
    return path_.empty() ? name : path_ + "." + name;
}

bool JsonField::Fail(const std::string& why) const {
    if (ok()) *problem_ = (path_.empty() ? std::string("the document") : path_) + " " + why;
    return false;
}

bool JsonField::IsObject() const {
    if (!ok()) return false;
    return value_->is_object() || Fail("must be an object");
}

// None means either that the key is absent or that a problem is kept; ok() tells the two apart. A
// member holding null is present, so a typed read of it fails.
std::optional<JsonField> JsonField::Find(std::string_view key) const {
    if (!IsObject()) return std::nullopt;
    const auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return JsonField(*it, Child(key), problem_);
}

std::optional<JsonField> JsonField::At(std::string_view key) const {
    if (!IsObject()) return std::nullopt;
    const auto it = value_->find(key);
    if (it == value_->end()) {
        // A temporary field carries the child's path, so the message names the absent member; its
        // value is the parent's, and Fail does not look at it.
        JsonField(*value_, Child(key), problem_).Fail("is missing");
        return std::nullopt;
    }
    return JsonField(*it, Child(key), problem_);
}

bool JsonField::IsList(std::size_t maxLength) const {
    if (!ok()) return false;
    if (!value_->is_array()) return Fail("must be a list");
    if (value_->size() > maxLength) {
        return Fail("has " + std::to_string(value_->size()) + " entries, more than " +
                    std::to_string(maxLength));
    }
    return true;
}

// Scalars count as 0, where the library would say 1, so a loop over a string or a number does
// nothing. A kept problem does not change the answer.
std::size_t JsonField::size() const {
    return value_->is_array() || value_->is_object() ? value_->size() : 0;
}

// Checks nothing itself: the value must be an array and index below its size, which IsList and
// size() can establish.
JsonField JsonField::operator[](std::size_t index) const {
    return JsonField((*value_)[index], path_ + "[" + std::to_string(index) + "]", problem_);
}

std::optional<double> JsonField::Number() const {
    if (!ok()) return std::nullopt;
    if (!value_->is_number()) {
        Fail("must be a number");
        return std::nullopt;
    }
    return value_->get<double>();
}

std::optional<double> JsonField::Number(double lo, double hi) const {
    const std::optional<double> value = Number();
    if (!value) return std::nullopt;
    if (!(*value >= lo && *value <= hi)) {
        Fail("(" + DumpJson(*value_) + ") must be between " + ToText(lo) + " and " + ToText(hi));
        return std::nullopt;
    }
    return value;
}

std::optional<float> JsonField::Float() const {
    const std::optional<double> value = Number();
    if (!value) return std::nullopt;
    if (!(std::abs(*value) <= std::numeric_limits<float>::max())) {
        Fail("is out of float range");
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

std::optional<long long> JsonField::Int(long long lo, long long hi) const {
    if (!ok()) return std::nullopt;
    const bool whole =
        value_->is_number_integer() ||
        (value_->is_number_float() && std::trunc(value_->get<double>()) == value_->get<double>());
    if (!whole) {
        Fail("must be a whole number");
        return std::nullopt;
    }
    // Compared in the number's own type: the parser reads every whole number
    // from 0 up as unsigned, and a double stands for the rest.
    bool inRange;
    // Must be asked first, since is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as long long would turn into -1.
    if (value_->is_number_unsigned()) {
        const auto v = value_->get<unsigned long long>();
        // The sign tests guard the casts: a hi of -1 cast to unsigned would be the largest value
        // and let everything in.
        inRange = hi >= 0 && v <= static_cast<unsigned long long>(hi) &&
                  (lo <= 0 || v >= static_cast<unsigned long long>(lo));
    } else if (value_->is_number_integer()) {
        const auto v = value_->get<long long>();
        inRange = v >= lo && v <= hi;
    } else {
        // Kept inside what a long long holds, so the conversion below is exact.
        const double v = value_->get<double>();
        // The bounds alone do not suffice: the largest long long becomes 2^63 as a double, so 2^63
        // itself would pass the hi test and then overflow the cast.
        inRange = v >= static_cast<double>(lo) && v <= static_cast<double>(hi) && v > -9.2e18 &&
                  v < 9.2e18;
    }
    if (!inRange) {
        Fail("(" + DumpJson(*value_) + ") must be between " + std::to_string(lo) + " and " +
             std::to_string(hi));
        return std::nullopt;
    }
    return value_->is_number_float() ? static_cast<long long>(value_->get<double>())
                                     : value_->get<long long>();
}

std::optional<bool> JsonField::Bool() const {
    if (!ok()) return std::nullopt;
    if (!value_->is_boolean()) {
        Fail("must be true or false");
        return std::nullopt;
    }
    return value_->get<bool>();
}

std::optional<std::string> JsonField::String() const {
    if (!ok()) return std::nullopt;
    if (!value_->is_string()) {
        Fail("must be a string");
        return std::nullopt;
    }
    return value_->get<std::string>();
}

std::optional<glm::vec3> JsonField::Point() const {
    if (!ok()) return std::nullopt;
    bool point = value_->is_array() && value_->size() == 3;
    for (std::size_t i = 0; point && i < 3; ++i) {
        const nlohmann::json& n = (*value_)[i];
        point = n.is_number() && std::abs(n.get<double>()) <= std::numeric_limits<float>::max();
    }
    if (!point) {
        Fail("must be a point of three numbers");
        return std::nullopt;
    }
    return glm::vec3((*value_)[0].get<float>(), (*value_)[1].get<float>(),
                     (*value_)[2].get<float>());
}

namespace {

template <class T, class Get>
bool ReadMember(const JsonField& object, std::string_view key, T& into, Get get) {
    const std::optional<JsonField> field = object.Find(key);
    // Find gave none: true if the key is merely absent, false if this is not an object or a
    // problem was kept earlier.
    if (!field) return object.ok();
    const auto value = get(*field);
    if (value) into = *value;
    return value.has_value();
}

}  // namespace

bool JsonField::Read(std::string_view key, float& into) const {
    return ReadMember(*this, key, into, [](const JsonField& f) { return f.Float(); });
}

bool JsonField::Read(std::string_view key, double& into, double lo, double hi) const {
    return ReadMember(*this, key, into, [&](const JsonField& f) { return f.Number(lo, hi); });
}

bool JsonField::Read(std::string_view key, bool& into) const {
    return ReadMember(*this, key, into, [](const JsonField& f) { return f.Bool(); });
}

bool JsonField::Read(std::string_view key, std::string& into) const {
    return ReadMember(*this, key, into, [](const JsonField& f) { return f.String(); });
}

bool JsonField::Read(std::string_view key, glm::vec3& into) const {
    return ReadMember(*this, key, into, [](const JsonField& f) { return f.Point(); });
}

}  // namespace engine
