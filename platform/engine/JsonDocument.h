#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Every JSON document the program reads (profiles, the ads configuration,
// settings, remote values, attribution data, the city and its missions) comes
// through here, so bad text is refused the same way everywhere and never
// escapes as an exception.

// Deeper than any document of ours; bounding it keeps the recursive walks
// over a document (dump, copy, the readers) from overflowing the stack.
inline constexpr int kMaxJsonDepth = 100;

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsUtf8(std::string_view text);

// The text as a log line or a document can carry it: unchanged when it is
// UTF-8, otherwise every byte outside printable ASCII as \xNN.
std::string Printable(std::string_view text);

// The whole text as one document, or none with the reason in `problem`: bad
// syntax, a number beyond a double's range, a string that is not UTF-8, or
// arrays and objects nested deeper than kMaxJsonDepth.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* problem = nullptr);

// dump() that never throws: bytes that are not UTF-8 come out as U+FFFD.
std::string DumpJson(const nlohmann::json& value, int indent = -1);

// One value of a document and where it sits in it
// ("missions[2].checkpoints[0].position"). Every reader reads its fields
// through this, with one policy: a value of the wrong type or out of its
// range is a problem naming the field ("missions[2].index (7) must be
// between 0 and 4"); the first problem is the one kept, and once there is one
// every read gives none, so a reader can go through its fields and look once
// at the end. A field the document leaves out is the caller's: `Find` gives
// none (the caller keeps its default), `At` calls it missing. Nothing throws.
class JsonField {
  public:
    // The whole document; its first problem goes to `problem`, which must
    // outlive every field read from it.
    JsonField(const nlohmann::json& document, std::string& problem);

    const nlohmann::json& json() const { return *value_; }
    const std::string& path() const { return path_; }
    bool ok() const { return problem_->empty(); }

    // Keeps "<path> <why>" unless a problem was already kept; always false.
    bool Fail(const std::string& why) const;

    // Members. Both refuse a value that is not an object.
    std::optional<JsonField> Find(std::string_view key) const;
    std::optional<JsonField> At(std::string_view key) const;  // absent: "is missing"
    bool IsObject() const;

    // Elements: a list of at most `maxLength` entries.
    bool IsList(std::size_t maxLength = std::numeric_limits<std::size_t>::max()) const;
    std::size_t size() const;
    JsonField operator[](std::size_t index) const;

    std::optional<double> Number() const;
    std::optional<double> Number(double lo, double hi) const;
    std::optional<float> Float() const;
    // Whole numbers only (2.0 is 2); compared before any conversion, so 1e20
    // is refused rather than converted out of range.
    std::optional<long long> Int(long long lo, long long hi) const;
    std::optional<bool> Bool() const;
    std::optional<std::string> String() const;
    std::optional<glm::vec3> Point() const;  // [x, y, z]

    // Optional members: `into` keeps the caller's value when the key is
    // absent; false only when the value is bad (then `into` is unchanged).
    bool Read(std::string_view key, float& into) const;
    bool Read(std::string_view key, double& into, double lo, double hi) const;
    bool Read(std::string_view key, bool& into) const;
    bool Read(std::string_view key, std::string& into) const;
    bool Read(std::string_view key, glm::vec3& into) const;
    template <class I>
    bool Read(std::string_view key, I& into, long long lo, long long hi) const {
        const std::optional<JsonField> field = Find(key);
        if (!field) return ok();
        const std::optional<long long> value = field->Int(lo, hi);
        if (value) into = static_cast<I>(*value);
        return value.has_value();
    }

  private:
    JsonField(const nlohmann::json& value, std::string path, std::string* problem);
    std::string Child(std::string_view key) const;

    const nlohmann::json* value_;
    std::string path_;
    std::string* problem_;
};

}  // namespace engine
