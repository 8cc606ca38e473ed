#pragma once

#include <string>

namespace vendors::max {

// How sure MAX is of a revenue figure.
enum class RevenuePrecision { Undefined, Exact, Estimated, PublisherDefined };

const char* ToString(RevenuePrecision precision);

// What MAX hands over with every ad event: which unit, which network filled
// it, and (for payments) what it earned. Revenue is in US dollars; MAX
// reports -1 when it has no figure.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string
        AdFormat;  // MAX's own format text: "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    std::string DspName;
    std::string WaterfallName;
    double Revenue = 0;
    RevenuePrecision Precision = RevenuePrecision::Undefined;
    double LatencyMillis = 0;

    // The revenue precision as MAX writes it: "exact", "estimated",
    // "publisher_defined" or "undefined".
    std::string RevenuePrecisionText() const { return vendors::max::ToString(Precision); }
    // A readable summary for log lines. Ad unit identifiers are settings that
    // stay out of logs, so the unit is left out.
    std::string ToString() const;
};

}  // namespace vendors::max
