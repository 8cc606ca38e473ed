#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/market/MarketProfile.h"

namespace {

using vendors::market::Format;
using vendors::market::MarketProfile;
using vendors::market::Network;

TEST(MarketProfile, AllAppliesFirstAndAFormatsOwnEntriesWin) {
    std::string error;
    auto p = MarketProfile::Parse(R"({
        "comment": "test",
        "max": {"comment": "MAX", "interstitial": {"comment": "x", "fillRate": 0.5, "loadSeconds": [1, 3]},
                "all": {"fillRate": 0.9, "sources": ["Unity Ads"], "precision": "estimated"}}
    })",
                                  "m.json", &error);
    ASSERT_TRUE(p) << error;
    const auto& inter = p->Get(Network::Max, Format::Interstitial);
    EXPECT_DOUBLE_EQ(inter.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(inter.loadSeconds.min, 1);
    EXPECT_DOUBLE_EQ(inter.loadSeconds.max, 3);
    EXPECT_EQ(inter.sources, (std::vector<std::string>{"Unity Ads"}));
    EXPECT_EQ(inter.precision, vendors::market::RevenuePrecision::Estimated);
    EXPECT_DOUBLE_EQ(p->Get(Network::Max, Format::Banner).fillRate, 0.9);
    EXPECT_DOUBLE_EQ(p->Get(Network::AdMob, Format::Banner).fillRate, 1) << "built-in";
}

TEST(MarketProfile, BadProfilesAreRefusedWithTheFileAndTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const Case cases[] = {
        {"{", "m.json: not valid JSON"},
        {"[]", "m.json: must be an object of networks"},
        {R"({"unity": {}})", "m.json: unity is not a network"},
        {R"({"max": {"popup": {}}})", "max.popup is not an ad format"},
        {R"({"max": {"banner": 3}})", "m.json: max.banner must be an object"},
        {R"({"max": {"banner": {"fillrate": 1}}})", "max.banner.fillrate is not a setting"},
        {R"({"max": {"banner": {"fillRate": 1.5}}})",
         "max.banner.fillRate (1.5) must be between 0 and 1"},
        {R"({"max": {"banner": {"fillRate": "high"}}})", "max.banner.fillRate must be a number"},
        {R"({"admob": {"rewarded": {"loadSeconds": [3, 1]}}})", "min is above its max"},
        {R"({"admob": {"rewarded": {"loadSeconds": -1}}})", "loadSeconds (-1) must be between 0"},
        {R"({"admob": {"all": {"refreshSeconds": 0.01}}})", "admob.all.refreshSeconds"},
        {R"({"admob": {"all": {"sources": []}}})", "admob.all.sources"},
        {R"({"admob": {"all": {"precision": "rough"}}})", "admob.all.precision"},
        {deep.c_str(), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(MarketProfile::Parse(c.text, "m.json", &error));
        EXPECT_NE(error.find("m.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(MarketProfile, TheShippedProfileIsUsable) {
    std::string error;
    auto p = MarketProfile::Load(std::string(CITYRUN_SOURCE_ASSETS) + "/ad-market.json", &error);
    ASSERT_TRUE(p) << error;
    // Realistic figures: not everything fills, and a rewarded video runs
    // about half a minute.
    EXPECT_LT(p->Get(Network::AdMob, Format::Interstitial).fillRate, 1);
    EXPECT_GE(p->Get(Network::Max, Format::Rewarded).onScreenSeconds.min, 15);
    EXPECT_GT(p->Get(Network::Max, Format::Banner).refreshSeconds, 0);
}

TEST(MarketProfile, AMissingFileOrAFolderIsNamed) {
    std::string error;
    EXPECT_FALSE(MarketProfile::Load("/nonexistent/market.json", &error));
    EXPECT_EQ(error, "/nonexistent/market.json: cannot be read");
    EXPECT_FALSE(MarketProfile::Load(CITYRUN_SOURCE_ASSETS, &error));
    EXPECT_EQ(error, std::string(CITYRUN_SOURCE_ASSETS) + ": is not a file");
}

}  // namespace
