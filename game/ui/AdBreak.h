#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

// An interstitial at a regular period of play: after each period of the SDK's
// ad-break timer it checks that an interstitial may and can be shown and that
// the ad break is switched on, counts down on its panel (or hidden, when the
// tuned value says so) and then asks the SDK for the ad. Every wait counts
// game time, so a paused game holds the ad break.
class AdBreak : public engine::Component {
  public:
    // Scene values.
    engine::Ref<engine::GameObject> AdBreakPanel;
    engine::Ref<ui::Text> AdbreakText;
    int time = 0;  // seconds of the countdown

    // Starts another loop beside any that runs; the game itself never calls it.
    void StartAdBreak();

  protected:
    void OnStart() override;

  private:
    engine::Routine AdBreakLoop();
    engine::Routine CountDown();
    void ShowCounter(int value);
};
