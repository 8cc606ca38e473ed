#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdSize.h"

namespace vendors::admob {
class BannerView;
class AdRequest;
struct AdValue;
class AdError;
}  // namespace vendors::admob

class FirebaseManager;
class Tallyra;

// One AdMob banner and one AdMob medium rectangle (300 by 250), each at the
// position its caller gives, with the banner flags of the SDK object kept
// current. The flags are shared with the MAX banner manager.
class AdmobBanners : public engine::Component {
  public:
    static AdmobBanners* Instance();

    void ShowBanner(vendors::admob::AdSize adSize, vendors::admob::AdPosition bannerPosition,
                    bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive);
    void hideBanner();
    void showBigBanner(vendors::admob::AdPosition bigBannerPosition);
    void hideBigBanner();
    void log(const std::string& text);

    // Collapsible banners are allowed: the ads configuration's switch.
    bool AreExpandableBanner = false;
    vendors::admob::AdSize CurrentSimpleBannerSize = vendors::admob::AdSize::Banner();
    vendors::admob::AdPosition CurrentSimpleBannerPosition = vendors::admob::AdPosition::Top;
    vendors::admob::AdPosition CurrentBigBannerPosition = vendors::admob::AdPosition::BottomLeft;

    // ---- for inspection
    bool hasBigBannerView() const { return static_cast<bool>(BigBannerView); }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldInstance<Tallyra> sdk_;
    void SimpleHandleOnAdLoaded(const vendors::admob::BannerView* view);
    void SimpleHandleOnAdFailedToLoad(const vendors::admob::AdError& error);
    void SimpleHandleOnAdOpened();
    void SimpleHandleOnAdClosed();
    void onBannerAdPaid(const vendors::admob::AdValue& value);
    void BigHandleOnAdLoaded(const vendors::admob::BannerView* view);
    void BigHandleOnAdFailedToLoad(const vendors::admob::AdError& error);
    void BigHandleOnAdOpened();
    void BigHandleOnAdClosed();
    void onBigBannerAdPaid(const vendors::admob::AdValue& value);

    static engine::Ref<AdmobBanners> _Instance;
    std::shared_ptr<vendors::admob::BannerView> SimplebannerView;
    std::shared_ptr<vendors::admob::BannerView> BigBannerView;
    std::shared_ptr<vendors::admob::AdRequest> SimpleBannerRequest;
    std::shared_ptr<vendors::admob::AdRequest> BigBannerRequest;
};
