#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"

class Tallyra;

// The panel shown before the platform's tracking-consent request; it relays
// the request's answer to the SDK, which starts Firebase on it.
class ATTDialog : public engine::Component {
  public:
    engine::Ref<engine::GameObject> portrait;
    engine::Ref<engine::GameObject> landscape;

    void OKClicked();
    void AuthorizationTrackingReceived(std::int32_t status);

  protected:
    void OnStart() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
};
