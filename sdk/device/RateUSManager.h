#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/device/ButtonBinding.h"

// The five-star rate-us dialog: the player picks a number of stars, then
// submits (or leaves with "Not Now"). Four stars or more send the player on
// to the store review.
class RateUSManager : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> filledStars;
    engine::Ref<ui::Text> NotNowButtonTxt;
    engine::Ref<ui::Button> NotNowBtn;
    engine::Ref<ui::Button> CloseBtn;
    engine::Ref<engine::GameObject> parentObj;

    void onRateClicked(std::int32_t index);
    void closePanel();
    void closeButtonPressed();

    std::int32_t chosenRating() const { return mIndex; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Hide();
    std::int32_t mIndex = 0;
    ButtonBinding close_;
    ButtonBinding notNow_;
};
