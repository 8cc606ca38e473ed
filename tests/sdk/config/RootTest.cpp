#include "sdk/config/Root.h"

#include <string>

#include <gtest/gtest.h>

#include "sdk/config/AdsConfigDocuments.h"

namespace {

TEST(RootTest, ReadsTheShippedDocumentWhole) {
    RootReadResult read = Root::FromJson(ShippedAdsConfig().dump());
    ASSERT_EQ(read.status, RootReadStatus::Whole) << read.error;
    ASSERT_TRUE(read.root);
    const Root& root = *read.root;

    // Every section in its place, carrying its own name.
    for (const Root::Section& s : Root::Sections()) {
        EXPECT_EQ((root.*(s.member)).Name, s.name);
    }
    EXPECT_EQ(root.LevelComplete.Inter.Network, AdType::NetworkMax);
    EXPECT_TRUE(root.LevelComplete.Inter.DoubleAds);
    EXPECT_EQ(root.Selection.Inter.Network, AdType::NetworkAdmob);
    EXPECT_EQ(root.GamePlay1.Inter.Network, AdType::NetworkMaxSecondInter);
    EXPECT_EQ(root.Menu.Inter.StartFromSession, 3);
    EXPECT_TRUE(root.BannerAds.SimpleBanner.Adaptive);
    EXPECT_EQ(root.BannerAds.MedRect.StartFromSession, 2);
    EXPECT_TRUE(root.OpenAds.OpenAd.ShowOnLaunch);
    EXPECT_TRUE(root.OpenAds.OpenAd.ShowOnResume);
    EXPECT_EQ(root.OpenAds.OpenAd.LaunchOpenAdSessionNumber, 1);
    EXPECT_EQ(root.RVInters.RVInter.Network, AdType::NetworkAdmob);
    EXPECT_TRUE(root.Configs.SimpleBanner.ExpandableBanner);
    EXPECT_EQ(root.Configs.Config.SDKAdBreakTimer, 90);
    EXPECT_EQ(root.Configs.Config.ReviewDialogType, 1);
}

TEST(RootTest, OmittedMembersKeepTheirDefaults) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    doc["Configs"]["Config"] = nlohmann::ordered_json::object();
    doc["Configs"]["Config"]["SomethingNobodyKnows"] = "ignored";
    RootReadResult read = Root::FromJson(doc.dump());
    ASSERT_EQ(read.status, RootReadStatus::Whole) << read.error;
    const AdType& c = read.root->Configs.Config;

    EXPECT_FALSE(c.Enabled);
    EXPECT_EQ(c.Network, 0);
    EXPECT_EQ(c.StartFromSession, 0);
    EXPECT_TRUE(c.SDKEnableLogs);
    EXPECT_TRUE(c.SDKDoubleBannerAds);
    EXPECT_FALSE(c.SDKEnableQualityControl);
    EXPECT_EQ(c.SDK_adTimerInter, 30);
    EXPECT_TRUE(c.SDKEnableFirebaseLogs);
    EXPECT_EQ(c.SDKmaxWaitToShowOpenAd, 7);
    EXPECT_EQ(c.UserReviewLevelNo, 7);
    EXPECT_EQ(c.ReviewDialogType, 2);
    EXPECT_EQ(c.SDKAdBreakTimer, 90);
    EXPECT_TRUE(c.byPassCutomRateUsDialog);
    EXPECT_TRUE(c.ScreenNeverSleep);
    EXPECT_TRUE(c.SDKEnableForceUpdate);
    EXPECT_EQ(c.SDKAdsCounterForTracking, 3);
    EXPECT_FALSE(c.LogAFExtraEvents);
}

TEST(RootTest, MemberNamesAreCaseSensitive) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    doc["Configs"]["Config"] = {{"sdk_adtimerinter", 5}, {"SDK_adTimerInter", 12}};
    RootReadResult read = Root::FromJson(doc.dump());
    ASSERT_EQ(read.status, RootReadStatus::Whole) << read.error;
    EXPECT_EQ(read.root->Configs.Config.SDK_adTimerInter, 12);

    // A section under another spelling is no section at all.
    doc = ShippedAdsConfig();
    doc["configs"] = doc["Configs"];
    doc.erase("Configs");
    EXPECT_EQ(Root::FromJson(doc.dump()).status, RootReadStatus::Malformed);
    doc = ShippedAdsConfig();
    doc["shop"] = doc["Shop"];
    doc.erase("Shop");
    RootReadResult misspelt = Root::FromJson(doc.dump());
    ASSERT_EQ(misspelt.status, RootReadStatus::Whole) << misspelt.error;
    EXPECT_FALSE(misspelt.root->Carries(12));
}

TEST(RootTest, OnlyPlacementSectionsBesidesDefaultMayBeLeftOut) {
    struct Case {
        const char* section;
        int index;
        bool mayBeLeftOut;
    };
    const Case cases[] = {
        {"Default", 0, false},   {"Menu", 1, true},        {"Revive", 9, true},
        {"Shop", 12, true},      {"BannerAds", 13, false}, {"OpenAds", 14, false},
        {"RVInters", 15, false}, {"Configs", 16, false},
    };
    for (const Case& c : cases) {
        for (bool asNull : {false, true}) {
            nlohmann::ordered_json doc = ShippedAdsConfig();
            if (asNull) {
                doc[c.section] = nullptr;
            } else {
                doc.erase(c.section);
            }
            RootReadResult read = Root::FromJson(doc.dump());
            if (!c.mayBeLeftOut) {
                EXPECT_EQ(read.status, RootReadStatus::Malformed) << c.section;
                EXPECT_NE(read.error.find(std::string("no ") + c.section + " section"),
                          std::string::npos)
                    << c.section << ": " << read.error;
                continue;
            }
            ASSERT_EQ(read.status, RootReadStatus::Whole) << c.section << ": " << read.error;
            for (int i = 0; i < Root::SectionCount; ++i) {
                EXPECT_EQ(read.root->Carries(i), i != c.index) << c.section << " " << i;
            }
        }
    }
}

TEST(RootTest, IntegersTakeTheWholeInt32Range) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    doc["Menu"]["Inter"]["StartFromSession"] = 2147483647;
    doc["Shop"]["Inter"]["StartFromSession"] = -2147483648LL;
    RootReadResult read = Root::FromJson(doc.dump());
    ASSERT_EQ(read.status, RootReadStatus::Whole) << read.error;
    EXPECT_EQ(read.root->Menu.Inter.StartFromSession, 2147483647);
    EXPECT_EQ(read.root->Shop.Inter.StartFromSession, -2147483647 - 1);
}

struct RefusedCase {
    const char* what;
    std::string text;
    RootReadStatus status;
    const char* errorMentions;
};

std::string Bent(void (*bend)(nlohmann::ordered_json&)) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    bend(doc);
    return doc.dump();
}

class RootRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RootRefusedTest, AnythingShortOfAWholeDocumentIsRefused) {
    const RefusedCase& c = GetParam();
    RootReadResult read = Root::FromJson(c.text);
    EXPECT_EQ(read.status, c.status) << c.what;
    EXPECT_FALSE(read.root) << c.what;
    EXPECT_NE(read.error.find(c.errorMentions), std::string::npos) << c.what << ": " << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootRefusedTest,
    ::testing::Values(
        RefusedCase{"empty text", "", RootReadStatus::NoDocument, "empty"},
        RefusedCase{"blanks only", "  \n\t ", RootReadStatus::NoDocument, "empty"},
        RefusedCase{"JSON null", "null", RootReadStatus::NoDocument, "null"},
        RefusedCase{"not JSON", "{\"Default\": {", RootReadStatus::Malformed, "parse"},
        RefusedCase{"cut short", ShippedAdsConfig().dump().substr(0, 700),
                    RootReadStatus::Malformed, "parse"},
        RefusedCase{"trailing garbage", ShippedAdsConfig().dump() + "}", RootReadStatus::Malformed,
                    "parse"},
        RefusedCase{"an array", "[1, 2, 3]", RootReadStatus::Malformed, "not an object"},
        RefusedCase{"a section missing",
                    Bent([](nlohmann::ordered_json& d) { d.erase("BannerAds"); }),
                    RootReadStatus::Malformed, "no BannerAds section"},
        RefusedCase{"a null section",
                    Bent([](nlohmann::ordered_json& d) { d["OpenAds"] = nullptr; }),
                    RootReadStatus::Malformed, "no OpenAds section"},
        RefusedCase{"a section that is a number",
                    Bent([](nlohmann::ordered_json& d) { d["Configs"] = 7; }),
                    RootReadStatus::Malformed, "Configs is not an object"},
        RefusedCase{"a format missing",
                    Bent([](nlohmann::ordered_json& d) { d["Revive"].erase("RVInter"); }),
                    RootReadStatus::Malformed, "Revive has no RVInter"},
        RefusedCase{"a format that is text",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["RV"] = "on"; }),
                    RootReadStatus::Malformed, "Menu.RV is not an object"},
        RefusedCase{"a switch given as text",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["Inter"]["Enabled"] = "yes"; }),
                    RootReadStatus::Malformed, "Menu.Inter.Enabled"},
        RefusedCase{"a network given as a fraction",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["Inter"]["Network"] = 1.5; }),
                    RootReadStatus::Malformed, "Menu.Inter.Network is not a whole number"},
        RefusedCase{"a switch given as a number", Bent([](nlohmann::ordered_json& d) {
                        d["Configs"]["Config"]["SDKTestMode"] = 1;
                    }),
                    RootReadStatus::Malformed, "Configs.Config.SDKTestMode"},
        RefusedCase{"a session number beyond 32 bits", Bent([](nlohmann::ordered_json& d) {
                        d["GamePlay"]["Inter"]["StartFromSession"] = 4294967297LL;
                    }),
                    RootReadStatus::Malformed, "GamePlay.Inter.StartFromSession is out of range"},
        RefusedCase{"a timer below the 32-bit range", Bent([](nlohmann::ordered_json& d) {
                        d["Configs"]["Config"]["SDK_adTimerInter"] = -2147483649LL;
                    }),
                    RootReadStatus::Malformed, "SDK_adTimerInter is out of range"},
        RefusedCase{"a name that is not text",
                    Bent([](nlohmann::ordered_json& d) { d["Default"]["Name"] = 5; }),
                    RootReadStatus::Malformed, "Default.Name"}));

}  // namespace
