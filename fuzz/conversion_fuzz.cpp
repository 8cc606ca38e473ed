// The attribution conversion text AppsFlyer hands the SDK's listener.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

// Each input gets a new engine. Both callbacks receive the same text on one instance, so the
// second runs on whatever state the first left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine eng;
    if (Tallyra_AppsFlyer* af = Tallyra_AppsFlyer::Instance()) {
        af->onConversionDataSuccess(text);
        af->onAppOpenAttribution(text);
    }
    return 0;
}
