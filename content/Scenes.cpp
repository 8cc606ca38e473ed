#include "content/Scenes.h"

#include "content/sdk/SampleScenes.h"
#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("GameSplash", BuildGameSplash);
    engine.RegisterScene("MainMenu", BuildMainMenu);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.RegisterScene("Controller", BuildController);
    engine.RegisterScene("CharacterSelection", BuildCharacterSelection);
    sdk::RegisterSampleScenes(engine);
    sdk::RegisterTallyraSplash(engine);
}

std::string DefaultStartScene() {
    return sdk::kTallyraSplashScene;
}

}  // namespace content
