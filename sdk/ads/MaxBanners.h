#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/max/BannerPosition.h"

namespace vendors::max {
struct AdInfo;
struct ErrorInfo;
}  // namespace vendors::max

class FirebaseManager;
class Tallyra;

// One MAX banner and one MAX medium rectangle, each at the position its
// caller gives, with the banner flags of the SDK object kept current. A
// banner asked for before the SDK is initialised is remembered and shown at
// initialisation; a medium rectangle asked for then is refused.
class MaxBanners : public engine::Component {
  public:
    static MaxBanners* Instance();

    void ShowBanner(vendors::max::BannerPosition bannerPosition, bool canBannerBeAdaptive);
    void hideBanner();
    void showBigBanner(vendors::max::AdViewPosition bigBannerPosition);
    void hideBigBanner();
    void log(const std::string& text);

    vendors::max::BannerPosition CurrentSimpleBannerPosition =
        vendors::max::BannerPosition::TopCenter;
    vendors::max::AdViewPosition CurrentBigBannerPosition =
        vendors::max::AdViewPosition::BottomLeft;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldInstance<Tallyra> sdk_;
    void SimpleHandleOnAdLoaded(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void SimpleHandleOnAdFailedToLoad(const std::string& adUnitId,
                                      const vendors::max::ErrorInfo& errorInfo);
    void OnAdRevenuePaidEventBanner(const std::string& adUnitId,
                                    const vendors::max::AdInfo& adInfo);
    void onBannerClicked(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void BigHandleOnAdLoaded(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);
    void BigHandleOnAdFailedToLoad(const std::string& adUnitId,
                                   const vendors::max::ErrorInfo& errorInfo);
    void OnAdRevenuePaidEventBigBanner(const std::string& adUnitId,
                                       const vendors::max::AdInfo& adInfo);
    void onBigBannerClicked(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);

    static engine::Ref<MaxBanners> _Instance;
    bool hooked_ = false;
};
