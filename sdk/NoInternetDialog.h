#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"

class Tallyra;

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
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    // Landscape-left only; every other orientation shows the portrait panel.
    engine::Ref<engine::GameObject>& Variant();
};
