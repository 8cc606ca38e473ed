// The lifetime-revenue thresholds document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/analytics/RootObject.h"

// Zero size gives an empty document, and a refusal reported through error is not a finding, since
// the return is always 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = RootObject::FromJson(text, &error);
    (void)document;
    return 0;
}
