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

// What a run was made from, for the report's "run" object: enough to make
// the run again and to tell whether an input has changed since. `clockStart`
// is the device clock's reading at frame 0.
nlohmann::json RunManifest(const RunOptions& options, const std::string& clockStart);

}  // namespace app
