#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/CanvasGroup.h"

// A full-screen fade panel of a play scene: it clears once after the scene
// opens and can cover the screen briefly on request (a water respawn).
class Fader : public engine::Component {
  public:
    static Fader* Instance();

    engine::Ref<ui::CanvasGroup> FadeImage;
    // Fired when the clearing fade at creation ends.
    engine::SceneEvent AfterFade;

    void Fade(float Delay);
    // Covers the screen over startTime seconds and clears it again in 1 s,
    // Delay seconds of real time after the cover began.
    void Fade(float Delay, float startTime);

  protected:
    void OnCreate() override;

  private:
    static inline engine::Ref<Fader> instance;
    engine::Routine FadeRoutine(float Delay, float startTime);
};
