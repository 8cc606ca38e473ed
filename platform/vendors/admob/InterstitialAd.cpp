/*
 * Loads and shows interstitials through the shared code in FullScreenAd. Load without an engine
 * uses the current one, LoadFormat answers with a new InterstitialAd or an error, and Show passes
 * an empty reward handler, so a finished view earns nothing.
 */
#include "platform/vendors/admob/InterstitialAd.h"

namespace vendors::admob {

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback callback) {
    Load(engine::Engine::Current(), adUnitId, request, std::move(callback));
}

void InterstitialAd::Load(engine::Engine& engine, const std::string& adUnitId,
                          const AdRequest& request, LoadCallback callback) {
    LoadFormat<InterstitialAd>(engine, market::Format::Interstitial, "InterstitialAd", adUnitId,
                               request, std::move(callback));
}

InterstitialAd::InterstitialAd(engine::Engine& engine, market::Creative creative)
    : FullScreenAd(engine, market::Format::Interstitial, "InterstitialAd", std::move(creative)) {}

void InterstitialAd::Show() {
    ShowAd({});
}

}  // namespace vendors::admob
