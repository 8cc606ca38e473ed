// The city file: streets, areas, buildings and the counts the scene builds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/CityData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)content::LoadCityText(text, "fuzz", &error);
    return 0;
}
