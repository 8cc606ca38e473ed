// What the simulated remote-configuration server answers (--remote-config).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/vendors/firebase/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Engine eng;
    std::string error;
    auto& remote = eng.Service<vendors::firebase::RemoteConfig>();
    if (remote.LoadProfileText(text, &error)) {
        // A profile that loads is served: fetch and activate it as the SDK would.
        remote.FetchAsync(0);
        eng.StepFrames(2);
        remote.ActivateAsync();
        eng.StepFrames(2);
    }
    return 0;
}
