#pragma once

#include <string>

#include "sdk/config/AdType.h"

// One section of the ads configuration. Every section carries all seven
// formats, even where only some of them are read: a document whose section
// lacks one is not taken (see Root::FromJson), so a held section always has
// all seven.
struct Placeholder {
    std::string Name;  // carried by the document, read by nothing
    AdType Inter;
    AdType RV;
    AdType SimpleBanner;
    AdType MedRect;
    AdType OpenAd;
    AdType RVInter;
    AdType Config;
};
