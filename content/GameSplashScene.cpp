#include "content/SceneValues.h"
#include "content/Scenes.h"
#include "game/Splash.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace content {

// The game's own road into the menu: a logo, then the main menu through the
// loading screen after the splash time.
void BuildGameSplash(engine::Engine& engine) {
    EnsureLoadingScreen(engine);

    engine::GameObject* canvas = engine.CreateObject("SplashCanvas");
    canvas->AddComponent<ui::Canvas>();
    engine.CreateObject("SplashLogo", canvas)->AddComponent<ui::Image>()->SetSprite("cityrun_logo");

    engine::GameObject* splash = engine.CreateObject("Splash");
    splash->AddComponent<Splash>()->SplashTime = values::kSplashTime;
}

}  // namespace content
