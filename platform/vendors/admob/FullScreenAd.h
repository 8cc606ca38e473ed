#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/vendors/admob/AdRequest.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/market/AdMarket.h"

namespace vendors::admob {

// What the four full-screen formats (interstitial, rewarded, rewarded
// interstitial, app-open) share: a loaded ad that can be shown once, raises
// its full-screen content events on the main thread, and expires after the
// network's held time. The events go with the ad: a destroyed ad raises
// nothing more.
class FullScreenAd {
  public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<const AdError&> OnAdFullScreenContentFailed;
    engine::Event<const AdValue&> OnAdPaid;

    // Loaded, never shown, not expired and not destroyed.
    bool CanShowAd() const;
    bool IsExpired() const;
    bool IsDestroyed() const { return destroyed_; }
    // Between content opened and closed.
    bool IsShowing() const { return showing_; }
    bool WasShown() const { return shown_; }
    void Destroy();

    const std::string& GetAdUnitID() const { return unit_; }
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    const market::Creative& creative() const { return creative_; }
    market::Format format() const { return format_; }

  protected:
    FullScreenAd(engine::Engine& engine, market::Format format, const char* typeName,
                 market::Creative creative);

    // A show of the ad; `onReward` runs when a rewarded format is watched to
    // the end, before the content closes.
    void ShowAd(std::function<void(const Reward&)> onReward);

    // The shared load of every format: one market request, answered on the
    // main thread with a new ad or an error.
    template <class Ad>
    static void LoadFormat(engine::Engine& engine, market::Format format, const char* typeName,
                           const std::string& unit, const AdRequest& request,
                           std::function<void(std::shared_ptr<Ad>, const LoadAdError*)> callback);

    engine::Engine& engine_;

  private:
    static void RequestFromMarket(engine::Engine& engine, market::Format format,
                                  const char* typeName, const std::string& unit,
                                  const AdRequest& request,
                                  std::function<void(const market::Creative&)> onFill,
                                  std::function<void(const LoadAdError&)> onNoFill);
    void Fail(const AdError& error);
    void NoteExpiry();

    market::Format format_;
    const char* typeName_;
    std::string unit_;
    market::Creative creative_;
    ResponseInfo responseInfo_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool destroyed_ = false;
    bool shown_ = false;
    bool showing_ = false;
    bool expiryNoted_ = false;
};

template <class Ad>
void FullScreenAd::LoadFormat(
    engine::Engine& engine, market::Format format, const char* typeName, const std::string& unit,
    const AdRequest& request,
    std::function<void(std::shared_ptr<Ad>, const LoadAdError*)> callback) {
    engine::Engine* eng = &engine;
    RequestFromMarket(
        engine, format, typeName, unit, request,
        [eng, callback](const market::Creative& creative) {
            auto ad = std::make_shared<Ad>(*eng, creative);
            if (callback) callback(ad, nullptr);
        },
        [callback](const LoadAdError& error) {
            if (callback) callback(nullptr, &error);
        });
}

}  // namespace vendors::admob
