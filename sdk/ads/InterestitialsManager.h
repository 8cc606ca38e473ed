#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "sdk/Tallyra.h"
#include "sdk/config/Placeholder.h"

namespace vendors::admob {
class InterstitialAd;
class AdError;
struct AdValue;
}  // namespace vendors::admob
namespace vendors::max {
struct AdInfo;
struct ErrorInfo;
}  // namespace vendors::max

class FirebaseManager;
class PlaceholderReader;

// Interstitials on three units: one AdMob unit and two MAX units. MAX unit 1
// serves the placements configured for MAX, unit 2 those configured for
// network 3 and the double ad, the second interstitial shown right after unit
// 1 closes on a placement that asks for double ads.
class InterestitialsManager : public engine::Component {
  public:
    // The cached manager, else the first one found in the loaded scenes.
    static InterestitialsManager* Instance();

    // Close callback of the request that will own the next close.
    std::function<void()> InterAdClosedCallBack;

    void loadInterestitials();
    // True when a network was asked to show one.
    bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);
    bool isInterestitialReadyToShow(Tallyra::Placeholders placeholer, bool LoadNewInter);
    void loadAdmobInterAd();
    void log(const std::string& text);

    // MAX interstitial events; registered once, when the manager starts.
    void MaxOnInterstitialLoadedEvent(const std::string& adUnitId,
                                      const vendors::max::AdInfo& adInfo);
    void MaxOnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                          const vendors::max::ErrorInfo& errorInfo);
    void MaxOnInterstitialDisplayedEvent(const std::string& adUnitId,
                                         const vendors::max::AdInfo& adInfo);
    void MaxOnInterstitialClickedEvent(const std::string& adUnitId,
                                       const vendors::max::AdInfo& adInfo);
    void MaxOnInterstitialHiddenEvent(const std::string& adUnitId,
                                      const vendors::max::AdInfo& adInfo);
    void MaxOnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                 const vendors::max::ErrorInfo& errorInfo,
                                                 const vendors::max::AdInfo& adInfo);
    void MaxOnAdRevenuePaidEvent(const std::string& adUnitId, const vendors::max::AdInfo& adInfo);

    // ---- for inspection
    bool maxAdAvailable() const { return MaxAdAvailable; }
    bool doubleAdAvailable() const { return DoubleAdAvailable; }
    std::int32_t retryAttempts() const { return retryAttempt; }
    double lastRetryDelay() const { return retryDelay; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldService<FirebaseManager> firebase_;
    engine::HeldService<PlaceholderReader> reader_;
    engine::HeldInstance<Tallyra> sdk_;
    enum class MaxUnit { None, First, Second };
    MaxUnit UnitOf(const std::string& adUnitId) const;
    void RetryLoad();
    void OnAdmobLoaded(std::shared_ptr<vendors::admob::InterstitialAd> ad,
                       const vendors::admob::AdError* error);
    void AttachAdmobHandlers(const std::shared_ptr<vendors::admob::InterstitialAd>& ad);
    void OnAdmobClosed(const vendors::admob::InterstitialAd* ad);
    void OnAdmobFailedToShow(const vendors::admob::InterstitialAd* ad, const std::string& message);
    void OnAdmobPaid(const vendors::admob::AdValue& value);
    bool AdmobReady() const;
    // The callback of a request that was refused goes back to what was
    // stored before it, so it cannot fire on a later ad's close.
    bool Refuse(std::function<void()>& previous, bool stored);

    static engine::Ref<InterestitialsManager> _Instance;
    std::int32_t retryAttempt = 0;
    std::shared_ptr<vendors::admob::InterstitialAd> AdmobInterestitialAd;
    bool interAdClosed = false;
    double retryDelay = 0;
    bool AdmobAdAvailable = false;
    bool MaxAdAvailable = false;
    bool DoubleAdAvailable = false;
    bool showDoubleAd = false;
    std::optional<Placeholder> interTemp;

    bool maxHooked_ = false;
    // The AdMob close callback waits for the next frame; this is the one
    // that close belongs to.
    std::function<void()> admobClosedCallback_;
    // A close or failure reported twice for the same AdMob ad counts once.
    const vendors::admob::InterstitialAd* admobAdEnded_ = nullptr;
    std::uint64_t admobLoadSerial_ = 0;
    std::uint64_t admobLoadAnswered_ = 0;
    // The MAX unit on screen: a second hidden or display-failed report of it
    // does nothing.
    MaxUnit maxShowing_ = MaxUnit::None;
};
