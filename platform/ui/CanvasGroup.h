#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Fades and locks a whole branch of UI at once. A group that is not
// interactable silences every button below it.
class CanvasGroup : public engine::Component {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; a NaN is refused, since it would poison every fade.
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

  private:
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace ui
