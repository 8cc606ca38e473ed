/*
 * Writes revenue precisions and whole ad records as text for events and log lines.
 */
#include "platform/vendors/max/AdInfo.h"

#include "platform/engine/Text.h"

namespace vendors::max {

const char* ToString(RevenuePrecision precision) {
    switch (precision) {
        case RevenuePrecision::Exact:
            return "exact";
        case RevenuePrecision::Estimated:
            return "estimated";
        case RevenuePrecision::PublisherDefined:
            return "publisher_defined";
        // Undefined leaves the switch and shares the last return with a value outside the enum, so
        // the result is never null.
        case RevenuePrecision::Undefined:
            break;
    }
    return "undefined";
}

std::string AdInfo::ToString() const {
    // DspName, WaterfallName and LatencyMillis are left out as well as the unit.
    return "[AdInfo adFormat: " + AdFormat + ", networkName: " + NetworkName +
           ", networkPlacement: " + NetworkPlacement + ", placement: " + Placement +
           ", creativeIdentifier: " + CreativeIdentifier + ", revenue: " + engine::ToText(Revenue) +
           ", revenuePrecision: " + RevenuePrecisionText() + "]";
}

}  // namespace vendors::max
