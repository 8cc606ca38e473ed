#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

// The app's own ads configuration as shipped, as a starting point that a
// test bends into the document it needs.
inline nlohmann::ordered_json ShippedAdsConfig() {
    std::ifstream in(std::string(CITYRUN_SOURCE_ASSETS) + "/AdsConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
}

// A whole document with every network code set to `network`, nothing on.
inline nlohmann::ordered_json UniformAdsConfig(int network) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    for (auto& [section, formats] : doc.items()) {
        for (const char* format : {"Inter", "RV", "SimpleBanner", "MedRect", "OpenAd", "RVInter"}) {
            formats[format] = {{"Enabled", false}, {"Network", network}, {"DoubleAds", false}};
        }
    }
    return doc;
}
