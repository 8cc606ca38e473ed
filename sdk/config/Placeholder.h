#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "sdk/config/AdType.h"

// One section of the ads configuration: seven formats, of which a document
// may leave any out. A format left out reads as a record of defaults, and
// `carried` tells the readers that care (the placement look-up, the network
// flags, the switch copy) that it was not there.
struct Placeholder {
    // Indices into carried, in declaration order.
    enum Format : std::size_t { kInter, kRV, kSimpleBanner, kMedRect, kOpenAd, kRVInter, kConfig };
    static constexpr std::size_t FormatCount = 7;

    std::string Name;  // carried by the document, read by nothing
    AdType Inter;
    AdType RV;
    AdType SimpleBanner;
    AdType MedRect;
    AdType OpenAd;
    AdType RVInter;
    AdType Config;

    std::array<bool, FormatCount> carried{true, true, true, true, true, true, true};
    bool Carries(Format f) const { return carried[f]; }
};
