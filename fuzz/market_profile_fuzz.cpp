// The ad market's profile: fill rates, prices and times per network and format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vendors/market/MarketProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)vendors::market::MarketProfile::Parse(text, "fuzz", &error);
    return 0;
}
