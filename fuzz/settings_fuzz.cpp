// The SDK's settings file (ad unit identifiers, the AppsFlyer keys, the menu's
// links), as the app's "settings" resource.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/sdk/SdkSettings.h"
#include "platform/engine/Engine.h"
#include "sdk/Tallyra.h"
#include "sdk/config/TextResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine eng;
    eng.Service<TextResources>().SetText("settings",
                                         std::string(reinterpret_cast<const char*>(data), size));
    eng.Objects().BeginBuild();
    auto* sdk = eng.CreateObject("Tallyra")->AddComponent<Tallyra>();
    sdk->SetEnabled(false);
    eng.Objects().EndBuild();
    content::sdk::ApplySdkSettings(*sdk);
    (void)content::sdk::LoadMenuLinks();
    return 0;
}
