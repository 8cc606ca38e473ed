// The phone's profile (--device).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Device.h"

// Takes any bytes as profile text; the result and error text are dropped, so a refused profile
// counts as a normal run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto device = engine::Device::FromJson(text, &error);
    (void)device;
    return 0;
}
