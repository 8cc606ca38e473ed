#pragma once

#include "platform/engine/Component.h"

// The game's own splash: keeps the screen awake and, after a while, opens the
// main menu through the loading screen.
class Splash : public engine::Component {
  public:
    float SplashTime = 0.f;  // seconds of game time

    void LoadMainMenu();

  protected:
    void OnStart() override;
};
