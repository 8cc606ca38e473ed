/*
 * Turns AdMob answers into text: names for the precision values and JSON for the response
 * information. Both ToString methods go through the same ToJson helper, so an adapter entry has
 * the same keys whether it is printed alone, in the list or as the loaded one.
 */
#include "platform/vendors/admob/AdValue.h"

#include <nlohmann/json.hpp>

namespace vendors::admob {

const char* ToString(PrecisionType precision) {
    switch (precision) {
        case PrecisionType::Estimated:
            return "Estimated";
        case PrecisionType::PublisherProvided:
            return "PublisherProvided";
        case PrecisionType::Precise:
            return "Precise";
        case PrecisionType::Unknown:
            // Leaves the switch so that Unknown shares the last return with a value outside the
            // enum, such as one cast from an integer.
            break;
    }
    return "Unknown";
}

namespace {

nlohmann::ordered_json ToJson(const AdapterResponseInfo& info) {
    nlohmann::ordered_json j;
    j["Adapter"] = info.AdapterClassName;
    j["Latency"] = info.LatencyMillis;
    j["Ad Source Name"] = info.AdSourceName;
    j["Ad Source ID"] = info.AdSourceId;
    j["Ad Source Instance Name"] = info.AdSourceInstanceName;
    j["Ad Source Instance ID"] = info.AdSourceInstanceId;
    if (info.AdError.empty()) {
        // This is the four-letter string, printed with quotes, and not a JSON null.
        j["Ad Error"] = "null";
    } else {
        j["Ad Error"] = info.AdError;
    }
    return j;
}

}  // namespace

std::string AdapterResponseInfo::ToString() const {
    // Names can carry any byte a network sent; replacing bad UTF-8 keeps the
    // text printable instead of throwing.
    return ToJson(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ResponseInfo::ToString() const {
    nlohmann::ordered_json j;
    j["Response ID"] = ResponseId;
    j["Mediation Adapter Class Name"] = MediationAdapterClassName;
    // An explicit array prints [] when there are no adapter responses, where a default value would
    // print null.
    auto responses = nlohmann::ordered_json::array();
    for (const auto& r : AdapterResponses) responses.push_back(ToJson(r));
    j["Adapter Responses"] = responses;
    j["Loaded Adapter Response"] = ToJson(LoadedAdapterResponseInfo);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vendors::admob
