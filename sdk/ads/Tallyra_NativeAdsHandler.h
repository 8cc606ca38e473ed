#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"

namespace vendors::nativeads {
class NativeAdHolder;
}
namespace vendors::admob {
struct AdValue;
}

class Tallyra;
class FirebaseManager;

// Connects one holder of the native-ads package to the SDK: switched on or
// off when it starts by the ads configuration's native-ads switch, its clicks
// pause app-open ads for a while, its payments are reported.
class Tallyra_NativeAdsHandler : public engine::Component {
  public:
    // Scene value.
    engine::Ref<vendors::nativeads::NativeAdHolder> nativeAdHolder;

    void OnAdPaid(const vendors::admob::AdValue& value);
    void AdFailed();
    void AdLoaded();
    void AdClicked();

  protected:
    void OnStart() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    engine::HeldService<FirebaseManager> firebase_;
};
