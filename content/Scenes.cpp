#include "content/Scenes.h"

#include "content/SceneRegistrations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    engine.Scenes().RegisterScene("GameSplash", BuildGameSplash);
    engine.Scenes().RegisterScene("MainMenu", BuildMainMenu);
    engine.Scenes().RegisterScene("GamePlay", BuildGamePlay);
    engine.Scenes().RegisterScene("Controller", BuildController);
    for (const SceneRegistration& r : SceneRegistrations::All()) {
        if (!r.registerScenes) {
            engine::Log::Error("content: scene registration of " + r.owner + " has no function");
            continue;
        }
        r.registerScenes(engine);
    }
}

std::string DefaultStartScene() {
    const SceneRegistration* chosen = nullptr;
    for (const SceneRegistration& r : SceneRegistrations::All()) {
        if (r.startScene.empty()) continue;
        // Ties go to the first added, so adding a file cannot silently
        // change a start that was already claimed at the same priority.
        if (!chosen || r.startPriority > chosen->startPriority) chosen = &r;
    }
    return chosen ? chosen->startScene : "GameSplash";
}

}  // namespace content
