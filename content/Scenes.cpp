/*
 * Ties each scene name to the function that builds it, then lets the SDK add its own scenes. The
 * start scene's name is the same constant RegisterTallyraSplash registers under, so the two stay
 * in step.
 */
#include "content/Scenes.h"

#include "content/sdk/SampleScenes.h"
#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    engine.Scenes().RegisterScene("GameSplash", BuildGameSplash);
    engine.Scenes().RegisterScene("MainMenu", BuildMainMenu);
    engine.Scenes().RegisterScene("GamePlay", BuildGamePlay);
    engine.Scenes().RegisterScene("Controller", BuildController);
    engine.Scenes().RegisterScene("CharacterSelection", BuildCharacterSelection);
    sdk::RegisterSampleScenes(engine);
    sdk::RegisterTallyraSplash(engine);
}

std::string DefaultStartScene() {
    return sdk::kTallyraSplashScene;
}

}  // namespace content
