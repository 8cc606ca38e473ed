#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace content {

// The missions file as read before anything is built from it: valid JSON, an
// object, each part of the type it must be, each count and index in its
// range, each cutscene a mission plays and each camera a cutscene cuts to one
// that exists. A file that fails is refused as a whole with the field named
// ("missions[2].index (7) must be between 0 and 4"), instead of building a
// city that silently offers nothing.
class MissionsFile {
  public:
    static constexpr int kMaxTutorialPages = 16;
    static constexpr int kMaxReward = 1000000;
    static constexpr int kMaxSeconds = 24 * 3600;
    static constexpr int kMaxListLength = 1024;

    // The checked document, or none with why in `error` (the field, without
    // the file's path).
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error);
    // The checks alone, on a parsed document.
    static bool Check(const nlohmann::json& doc, std::string* error);
};

}  // namespace content
