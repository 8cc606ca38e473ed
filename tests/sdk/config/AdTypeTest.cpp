/*
 * Pins how one integer network code is turned into a network for each ad kind. Every row sets a
 * code and asks all five readers, since they share the code but not the fallback for values they
 * do not handle.
 */
#include "sdk/config/AdType.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using Net = AdType::AdNetwork;

AdType On(int network) {
    AdType t;
    t.Network = network;
    return t;
}

// Each reader's answer for every code, the unexpected ones included.
struct NetworkCase {
    int code;
    Net inter;
    // One column serves two readers because rewarded and banner ads agree on every code listed.
    Net rewardedAndBanners;
    Net openAd;
    bool rvInterOnAdmob;
};

class AdTypeNetworkTest : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(AdTypeNetworkTest, EveryReaderFallsBackItsOwnWay) {
    const NetworkCase& c = GetParam();
    const AdType t = On(c.code);
    EXPECT_EQ(t.interNetwork(), c.inter) << c.code;
    EXPECT_EQ(t.rewardedNetwork(), c.rewardedAndBanners) << c.code;
    EXPECT_EQ(t.bannerNetwork(), c.rewardedAndBanners) << c.code;
    EXPECT_EQ(t.openAdNetwork(), c.openAd) << c.code;
    EXPECT_EQ(t.rvInterOnAdmob(), c.rvInterOnAdmob) << c.code;
}

// Codes 1 and 2 mean the same network to every reader. Code 3 selects the second MAX unit for
// interstitials only; rewarded and banner ads fall back to MAX and open ads to AdMob. Zero,
// negative and very large codes fall back the same way, except that interstitials use plain MAX.
INSTANTIATE_TEST_SUITE_P(
    Codes, AdTypeNetworkTest,
    ::testing::Values(
        NetworkCase{1, Net::AppLovinMax, Net::AppLovinMax, Net::AppLovinMax, false},
        NetworkCase{2, Net::AdMob, Net::AdMob, Net::AdMob, true},
        NetworkCase{3, Net::AppLovinMaxSecondUnit, Net::AppLovinMax, Net::AdMob, false},
        NetworkCase{0, Net::AppLovinMax, Net::AppLovinMax, Net::AdMob, false},
        NetworkCase{4, Net::AppLovinMax, Net::AppLovinMax, Net::AdMob, false},
        NetworkCase{-1, Net::AppLovinMax, Net::AppLovinMax, Net::AdMob, false},
        NetworkCase{2147483647, Net::AppLovinMax, Net::AppLovinMax, Net::AdMob, false}),
    [](const auto& info) { return CaseName("code " + std::to_string(info.param.code)); });

}  // namespace
