#include "content/GamePlayAds.h"

#include "game/AddsCalling.h"
#include "game/ui/AdBreak.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

// Seconds the ad-break panel counts down before its interstitial.
constexpr int kAdBreakCountdown = 3;

}  // namespace

AddsCalling* BuildGamePlayAds(engine::Engine& engine) {
    engine::GameObject* ads = engine.CreateObject("Ads");
    auto* facade = ads->AddComponent<AddsCalling>();

    // The panel sits on its own canvas: the ad break switches it on and off,
    // and its own loop lives on the Ads object, which stays on.
    engine::GameObject* canvas = engine.CreateObject("AdBreakCanvas");
    canvas->AddComponent<ui::Canvas>();
    engine::GameObject* panel = engine.CreateObject("AdBreakPanel", canvas);
    panel->AddComponent<ui::Image>()->SetSprite("ad_break_panel");
    engine::GameObject* text = engine.CreateObject("AdbreakText", panel);
    auto* label = text->AddComponent<ui::Text>();
    panel->SetActive(false);

    auto* adBreak = ads->AddComponent<AdBreak>();
    adBreak->AdBreakPanel = panel;
    adBreak->AdbreakText = label;
    adBreak->time = kAdBreakCountdown;
    return facade;
}

}  // namespace content
