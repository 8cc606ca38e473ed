#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/lib/RunOptions.h"

namespace app {

// The program's version, from the build.
const char* Version();

// The SHA-256 of a file's bytes in lower-case hex; nothing when it cannot be
// read.
std::optional<std::string> FileSha256(const std::string& path);
std::string Sha256Hex(std::string_view bytes);

// The ad market profile `o` plays: --ad-market, else assets/ad-market.json.
std::string AdMarketPath(const RunOptions& o);

// The report's "inputs": each input's path and SHA-256, taken when the run
// has read them, before its first frame, so a file changed later shows in
// the next run's report, not in this one. `adMarketSha256` is that of the
// bytes the ad market profile was read from; empty: the file's, now.
nlohmann::json InputDigests(const RunOptions& o, const std::string& adMarketSha256);

// What a run was made from, for the report's "run" object: enough to make
// the run again and to tell whether an input has changed since. `clockStart`
// is the device clock's reading at frame 0; `inputs` is InputDigests's.
nlohmann::json RunManifest(const RunOptions& o, const std::string& clockStart,
                           const nlohmann::json& inputs);

}  // namespace app
