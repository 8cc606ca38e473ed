#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The panel the SDK opens when a full-screen ad is asked for without a
// network: the game crawls at a tenth of its speed until the player retries
// with the network back, or quits.
class NoInternetDialog : public engine::Component {
  public:
    engine::Ref<engine::GameObject> landscape;
    engine::Ref<engine::GameObject> portrait;

    void quite();
    void retry();

  protected:
    void OnEnable() override;

  private:
    // Landscape-left only; every other orientation shows the portrait panel.
    engine::Ref<engine::GameObject>& Variant();
};
