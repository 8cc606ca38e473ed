#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/ui/Button.h"
#include "sdk/device/ButtonBinding.h"

class Tallyra;

// The one-button rate-us dialog: review now, or not now.
class RateUSManagerType2 : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> filledStars;  // shown as they are
    engine::Ref<ui::Button> NotNowBtn;
    engine::Ref<ui::Button> ReviewButton;
    engine::Ref<ui::Button> CloseBtn;
    // May be left unset; when set, it is hidden together with the dialog's own object.
    engine::Ref<engine::GameObject> parentObj;

    void onReviewClicked();
    void closePanel();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    void Hide();
    ButtonBinding close_;
    ButtonBinding notNow_;
    ButtonBinding review_;
};
