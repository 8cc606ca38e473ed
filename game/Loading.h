#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// The one loading screen of the run. It survives every scene change and covers
// each one with the same fades and waits, counted in real time so a paused
// game still changes scene at the usual pace.
class Loading : public engine::Component {
  public:
    // The registered loading screen, else the first one in the loaded scenes.
    static Loading* Instance();

    engine::Ref<ui::Image> FadeImage;
    engine::Ref<ui::Text> ProgressText;
    // On while a scene loads, off at the end.
    std::vector<engine::Ref<engine::GameObject>> ItemsToOff;
    engine::Ref<ui::Slider> ProgressSlider;
    engine::Ref<engine::GameObject> LoadingPanel;

    // The loading sequence; run it as a routine of this component, which
    // outlives the scene it replaces.
    engine::Routine Laod(std::string SceneName);
    // Starts Laod as this component's own routine.
    void LoadScene(std::string SceneName);

  protected:
    void OnCreate() override;

  private:
    static inline engine::Ref<Loading> instance;
    void FadeTo(float alpha, float duration);
    void SetItemsActive(bool active);
};
