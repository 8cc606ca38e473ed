/*
 * Builds the run's loading screen, or hands back the one that is already live. A canvas root
 * carries the Loading component; beneath it sit a full-screen fade image and a panel with the
 * background, a progress bar and a tip. Loading receives its links to these pieces before the
 * build is closed.
 */
#include <glm/glm.hpp>

#include "content/SceneValues.h"
#include "content/Scenes.h"
#include "game/Loading.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace content {

engine::GameObject* EnsureLoadingScreen(engine::Engine& engine) {
    // A second screen would persist beside the first for the rest of the run
    // and cover nothing, so a scene only brings one when the run has none.
    if (Loading* live = Loading::Instance()) return &live->gameObject();

    engine.Objects().BeginBuild();
    engine::GameObject* root = engine.CreateObject("LoadingScreen");
    root->AddComponent<ui::Canvas>();
    auto* loading = root->AddComponent<Loading>();

    engine::GameObject* fade = engine.CreateObject("FadeImage", root);
    auto* fadeImage = fade->AddComponent<ui::Image>();
    fadeImage->SetSprite("fullscreen_black");
    // Black with zero alpha: the image covers the whole screen but shows nothing until its alpha
    // is raised.
    fadeImage->SetColor(glm::vec4(0.f, 0.f, 0.f, 0.f));

    engine::GameObject* panel = engine.CreateObject("LoadingPanel", root);
    panel->AddComponent<ui::Image>()->SetSprite("loading_background");
    panel->SetActive(false);

    engine::GameObject* bar = engine.CreateObject("ProgressBar", panel);
    // The bar is switched off on its own account, as the tip is below, so activating the panel
    // alone shows just the background.
    bar->SetActive(false);
    engine::GameObject* sliderObject = engine.CreateObject("ProgressSlider", bar);
    auto* slider = sliderObject->AddComponent<ui::Slider>();
    slider->SetMinValue(0.f);
    slider->SetMaxValue(values::kLoadingSliderMax);
    engine::GameObject* textObject = engine.CreateObject("ProgressText", bar);
    auto* text = textObject->AddComponent<ui::Text>();
    text->SetText("0");

    engine::GameObject* tip = engine.CreateObject("LoadingTip", panel);
    tip->AddComponent<ui::Text>()->SetText("Steal a faster car to lose the police.");
    tip->SetActive(false);

    loading->FadeImage = fadeImage;
    loading->ProgressText = text;
    // The slider and the number are children of the bar, so switching the bar off hides both and
    // neither needs an entry here.
    loading->ItemsToOff = {bar, tip};
    loading->ProgressSlider = slider;
    loading->LoadingPanel = panel;
    engine.Objects().EndBuild();
    return root;
}

}  // namespace content
