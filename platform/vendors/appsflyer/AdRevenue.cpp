/*
 * Gates ad-revenue reports on a started flag. Once start has run, each report is kept whole in the
 * module's own log and also flattened into parameters for the shared EventRecorder; before that it
 * only raises a counter.
 */
#include "platform/vendors/appsflyer/AdRevenue.h"

#include "platform/vendors/EventRecorder.h"

namespace vendors::appsflyer {

const char* ToString(MediationNetwork network) {
    switch (network) {
        case MediationNetwork::GoogleAdMob:
            return "GoogleAdMob";
        case MediationNetwork::IronSource:
            return "IronSource";
        case MediationNetwork::ApplovinMax:
            return "ApplovinMax";
        case MediationNetwork::Fyber:
            return "Fyber";
        case MediationNetwork::Appodeal:
            return "Appodeal";
        case MediationNetwork::Admost:
            return "Admost";
        case MediationNetwork::Topon:
            return "Topon";
        case MediationNetwork::Tradplus:
            return "Tradplus";
        case MediationNetwork::Yandex:
            return "Yandex";
        case MediationNetwork::ChartBoost:
            return "ChartBoost";
        case MediationNetwork::Unity:
            return "Unity";
        case MediationNetwork::ToponPte:
            return "ToponPte";
        case MediationNetwork::Custom:
            return "Custom";
        case MediationNetwork::DirectMonetization:
            return "DirectMonetization";
    }
    // Reached only by a value outside the enum, such as a number cast to it: 0 gives "Custom".
    return "Custom";
}

void AdRevenue::start() {
    started_ = true;
}

void AdRevenue::setIsDebug(bool debug) {
    debug_ = debug;
}

void AdRevenue::logAdRevenue(const AdRevenueData& data, const Params& additionalParameters) {
    // An early report is not queued, so a later start does not bring it back.
    if (!started_) {
        ++dropped_;
        return;
    }
    reports_.push_back({data, additionalParameters});
    std::vector<RecordedParam> params{
        {"monetizationNetwork", data.monetizationNetwork},
        {"mediationNetwork", static_cast<std::int64_t>(data.mediationNetwork)},
        {"revenue", data.revenue},
        {"currency", data.currency},
    };
    // Extras follow the four fixed parameters in the caller's order. Keys are not compared, so an
    // extra named "currency" becomes a second entry beside the fixed one.
    for (auto& [k, v] : additionalParameters) params.push_back({k, v});
    engine_.Service<EventRecorder>().Record("appsflyer", "ad_revenue", std::move(params));
}

}  // namespace vendors::appsflyer
