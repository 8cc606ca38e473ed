#pragma once

#include <string>

class Tallyra;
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
// The SDK object with everything under it, on a start-up scene named
// splashScene that leaves for mainMenuScene. The demonstration scenes use it
// too.
Tallyra* BuildTallyraPrefab(engine::Engine& engine, const std::string& splashScene,
                            const std::string& mainMenuScene);
void RegisterTallyraSplash(engine::Engine& engine);

}  // namespace content::sdk
