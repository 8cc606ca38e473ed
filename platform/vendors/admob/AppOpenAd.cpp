/*
 * Loads and shows app-open ads by handing both jobs to FullScreenAd: Load answers through
 * LoadFormat, which builds the AppOpenAd from the filled creative, and Show passes an empty reward
 * handler because this format pays out no reward.
 */
#include "platform/vendors/admob/AppOpenAd.h"

namespace vendors::admob {

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    Load(engine::Engine::Current(), adUnitId, request, std::move(callback));
}

void AppOpenAd::Load(engine::Engine& engine, const std::string& adUnitId, const AdRequest& request,
                     LoadCallback callback) {
    LoadFormat<AppOpenAd>(engine, market::Format::AppOpen, "AppOpenAd", adUnitId, request,
                          std::move(callback));
}

AppOpenAd::AppOpenAd(engine::Engine& engine, market::Creative creative)
    : FullScreenAd(engine, market::Format::AppOpen, "AppOpenAd", std::move(creative)) {}

void AppOpenAd::Show() {
    ShowAd({});
}

}  // namespace vendors::admob
