#pragma once

namespace engine {
class Engine;
}

namespace content::sdk {

// The SDK's splash scene, where a run of the app begins: the SDK object with
// its values and the objects it keeps across loads (open-ad manager, quality
// adjuster, the game's remote values, the ByteBrew and AppsFlyer connectors
// switched off until the splash is left, and the dialogs it opens).
inline constexpr const char* kTallyraSplashScene = "TallyraSplash";

void BuildTallyraSplash(engine::Engine& engine);
void RegisterTallyraSplash(engine::Engine& engine);

}  // namespace content::sdk
