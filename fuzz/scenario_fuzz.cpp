// A scenario file (--scenario), read with every verb the program knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/lib/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto scenario = app::ParseScenario(text, "fuzz.txt", error);
    (void)scenario;
    return 0;
}
