#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/vendors/Reply.h"

namespace vendors {

// The words a scenario line uses for a scripted reply, the same for every
// vendor: "now" or "atonce", "never", "late SECONDS", "twice [SECONDS]",
// "fail [SECONDS]" and "error MESSAGE". Seconds run from 0 to 86400.
inline constexpr const char* kReplyWords =
    "now|atonce | never | late SECONDS | twice [SECONDS] | fail [SECONDS] | error MESSAGE";

// Reads the reply that starts at `words[from]` and runs to the end of the
// line. On a bad line returns nothing and says why in `problem`.
std::optional<Reply> ParseReply(const std::vector<std::string>& words, std::size_t from,
                                std::string& problem);

}  // namespace vendors
