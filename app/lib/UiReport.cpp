// The report's "ui" object: the panels on screen at the end of the run that
// hold the game's time scale, each with the scale it sets when it opens, and
// what the player reads on screen then: every text shown, in the order the
// objects were made, and the toasts not yet gone; and every address the game
// asked the system to open, in order (the HUD's rate button asks for an empty
// one, which a tester sees as "").
//   "ui": {"openPanels": [{"panel": "PausePanel", "timeScale": 0.0001}],
//          "texts": [{"object": "CoinsText", "path": "Enviorment/HUDCanvas/HudGroup/CoinsText",
//                     "text": "120"}],
//          "toasts": ["Rewarded Videos are Not Available. ..."],
//          "openedUrls": ["https://store.example/app"]}
// A run with none of them open must end at a time scale of 1; with one open,
// at the scale of one of them (the last to open wins). A stunt ramp's slow
// motion eases in and out, so it is listed with "easing": true and the scale
// may be anywhere from its slow motion up to 1. The loading screen, while it
// covers a change of scene, is listed at 1.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Registrations.h"
#include "game/Loading.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "sdk/Tallyra.h"

namespace {

using nlohmann::json;

// The scales the panels' openers set. They are repeated here rather than
// read from the game, so that a panel that stops setting its scale, or sets
// another, shows in the report as a time scale nobody holds.
constexpr float kMissionObjective = 1e-5f;
constexpr float kMissionComplete = 1e-6f;
constexpr float kLevelFail = 0.f;
constexpr float kPause = 1e-4f;
constexpr float kTutorial = 0.f;
constexpr float kOffer = 1e-5f;
constexpr float kGunOffer = 1e-4f;
constexpr float kPhone = 0.f;
constexpr float kNoInternet = 0.1f;
constexpr float kLoading = 1.f;

// Floats through their shortest text, as the report's own time scale is.
json Scale(float value) {
    auto d = engine::ParseDouble(engine::ToText(value));
    return d ? json(*d) : json(static_cast<double>(value));
}

bool Shown(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* o = panel.get();
    return o && o->activeInHierarchy();
}

void AddIfShown(json& out, const engine::Ref<engine::GameObject>& panel, float scale) {
    if (Shown(panel)) out.push_back({{"panel", panel->name()}, {"timeScale", Scale(scale)}});
}

}  // namespace

json app::UiSection(engine::Engine& engine) {
    json open = json::array();
    if (UiManager* hud = engine.Objects().FindFirst<UiManager>()) {
        AddIfShown(open, hud->missionPanels.MissionObjectivePanel, kMissionObjective);
        AddIfShown(open, hud->missionPanels.MissionCompletePanel, kMissionComplete);
        AddIfShown(open, hud->runEnd.LevelFailPanel, kLevelFail);
        AddIfShown(open, hud->playPanels.PausePanel, kPause);
        AddIfShown(open, hud->playPanels.TutorialScreen, kTutorial);
        AddIfShown(open, hud->cashOffer.GetCashAdPanel, kOffer);
        AddIfShown(open, hud->healthOffer.GetHealthPanel, kOffer);
        AddIfShown(open, hud->gunOffer.PickGunAdPanel, kGunOffer);
    }
    if (MobileManager* phone = engine.Objects().FindFirst<MobileManager>()) {
        AddIfShown(open, phone->MobilePanel, kPhone);
    }
    if (Tallyra* sdk = engine.Objects().FindFirst<Tallyra>()) {
        AddIfShown(open, sdk->scene.NoInternetDialog, kNoInternet);
    }
    // A scene left through the loading screen starts again at full speed,
    // while the panels of the scene being left may still be up.
    if (Loading* loading = engine.Objects().FindFirst<Loading>()) {
        AddIfShown(open, loading->LoadingPanel, kLoading);
    }
    for (QuickTimeRampEvent* ramp : engine.Objects().FindAll<QuickTimeRampEvent>()) {
        if (!ramp->jumping()) continue;
        open.push_back(
            {{"panel", ramp->name()}, {"timeScale", Scale(ramp->SlowMotion)}, {"easing", true}});
    }
    json texts = json::array();
    for (ui::Text* text : engine.Objects().FindAll<ui::Text>()) {
        if (!text->isActiveAndEnabled() || text->text().empty()) continue;
        std::string path;
        ui::Screen::AppendPath(text->gameObject(), path);
        texts.push_back({{"object", text->name()}, {"path", path}, {"text", text->text()}});
    }
    json toasts = engine.Service<ui::Screen>().ToastsOnScreen();
    return {{"openPanels", std::move(open)},
            {"texts", std::move(texts)},
            {"toasts", toasts},
            {"openedUrls", engine.app().openedUrls()}};
}
