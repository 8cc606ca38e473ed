#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vendors::admob {

// How AdMob arrived at a paid value.
enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

const char* ToString(PrecisionType precision);

// What one paid event of an AdMob ad is worth: micro-units of the currency
// (1,000,000 = one unit), as a 64-bit integer so large payments stay exact.
// The currency code may be empty when AdMob does not know it.
struct AdValue {
    std::int64_t Value = 0;
    std::string CurrencyCode;
    PrecisionType Precision = PrecisionType::Unknown;
};

// One ad source that was asked to fill a request.
struct AdapterResponseInfo {
    std::string AdapterClassName;
    std::string AdSourceId;
    std::string AdSourceName;
    std::string AdSourceInstanceId;
    std::string AdSourceInstanceName;
    std::int64_t LatencyMillis = 0;
    std::string AdError;  // empty when this source did not fail

    std::string ToString() const;
};

// Where a loaded ad came from, for the "loaded with response" lines.
struct ResponseInfo {
    std::string ResponseId;
    std::string MediationAdapterClassName;
    AdapterResponseInfo LoadedAdapterResponseInfo;
    std::vector<AdapterResponseInfo> AdapterResponses;

    // A JSON-like text in the shape AdMob prints; stable field order so log
    // lines can be compared.
    std::string ToString() const;
};

}  // namespace vendors::admob
