// The ads configuration document, as the app's resource or a remote value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/config/Root.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    RootReadStatus status = RootReadStatus::NoDocument;
    (void)Root::FromJson(text, &error, &status);
    return 0;
}
