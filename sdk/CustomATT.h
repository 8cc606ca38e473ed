/*
 * Holds a panel's two orientation variants, of which OnStart activates the one that fits, if it is
 * set.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The SDK's own tracking-consent explainer panel.
class CustomATT : public engine::Component {
  public:
    engine::Ref<engine::GameObject> portait;
    engine::Ref<engine::GameObject> landscape;

  protected:
    void OnStart() override;
};
