#include "content/CityScene.h"
#include "content/GamePlayAds.h"
#include "content/Missions.h"
#include "content/Scenes.h"
#include "game/AddsCalling.h"
#include "game/EnviormentSceneLoadManager.h"
#include "game/Fader.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace content {

// The city. The player, cameras and managers come with the controller scene,
// which the load manager adds; the city stays off until they are there.
void BuildGamePlay(engine::Engine& engine) {
    EnsureLoadingScreen(engine);

    engine::GameObject* city = engine.CreateObject("Enviorment");
    for (const char* district : {"Downtown", "Harbour", "Hills", "Highway"}) {
        engine.CreateObject(district, city);
    }
    city->SetActive(false);
    UiManager* hud = BuildCityWorld(engine, city);

    engine::GameObject* manager = engine.CreateObject("EnviormentSceneLoadManager");
    auto* load = manager->AddComponent<EnviormentSceneLoadManager>();
    load->Enviorment = city;
    BuildMissions(engine, *load);  // In_IT starts the missions
    // The first start's tutorial opens once the HUD of the controller scene
    // is there.
    load->In_IT.Add([] {
        if (UiManager* hud = UiManager::Instance()) hud->ShowTutorial();
    });

    // The play scene's fade panel: it clears once as the city opens and
    // covers the screen when asked (a respawn out of the water).
    engine::GameObject* fadeCanvas = engine.CreateObject("FadeCanvas");
    fadeCanvas->AddComponent<ui::Canvas>();
    engine::GameObject* panel = engine.CreateObject("FadePanel", fadeCanvas);
    panel->AddComponent<ui::Image>()->SetSprite("fullscreen_black");
    auto* group = panel->AddComponent<ui::CanvasGroup>();
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    fadeCanvas->AddComponent<Fader>()->FadeImage = group;

    AddsCalling* facade = BuildGamePlayAds(engine);
    if (hud) hud->links.ads = facade;
}

}  // namespace content
