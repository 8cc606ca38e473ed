#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "sdk/device/ButtonBinding.h"

class RateUSManager;

// One tappable star of the five-star dialog; it stands for a rating of
// currentIndex stars. Its tap is its own object's button.
class EmptyStarModel : public engine::Component {
  public:
    engine::Ref<RateUSManager> manager;
    std::int32_t currentIndex = 0;

    void onRateClicked();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    ButtonBinding tap_;
};
