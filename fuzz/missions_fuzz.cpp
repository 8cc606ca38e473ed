// The missions file as read before the city is built from it, with its
// cutscene timelines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/MissionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    (void)content::MissionsFile::Parse(text, &problem);
    return 0;
}
