/*
 * Feeds JSON text to Root::FromJson and checks what comes back: the optional Root, the error text
 * and the status. Most tests take a copy of the shipped document, bend a few members, dump it to
 * text and read it again, so a failure points at what was bent. Sections or formats that are
 * absent or null, unknown members and names in another spelling still read as Whole. Wrong types,
 * numbers beyond 32 bits and broken text give Malformed; empty text and a bare null give
 * NoDocument. The refused texts share one parameterised test with a row for each.
 */
#include "sdk/config/Root.h"

#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "sdk/config/AdsConfigDocuments.h"
#include "support/CaseName.h"

namespace {

TEST(RootTest, ReadsTheShippedDocumentWhole) {
    std::string readError;
    // Starts at a value the test does not expect, so a reader that never wrote the status would
    // fail the check below.
    RootReadStatus readStatus = RootReadStatus::NoDocument;
    const std::optional<Root> read =
        Root::FromJson(ShippedAdsConfig().dump(), &readError, &readStatus);
    // A fatal check, because the optional is dereferenced next; the reader's own message is
    // printed when it fails.
    ASSERT_EQ(readStatus, RootReadStatus::Whole) << readError;
    ASSERT_TRUE(read);
    const Root& root = *read;

    // Every section in its place, carrying its own name.
    for (const Root::Section& s : Root::Sections()) {
        // Each table entry holds a name and a pointer to member. Comparing the Name read through
        // that pointer with the entry's name shows an entry that points at the wrong section.
        EXPECT_EQ((root.*(s.member)).Name, s.name);
    }
    // These figures are those of the shipped document, so a change to its values has to be
    // followed here.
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
    // An empty object in place of the shipped one, so the values checked below can only come from
    // the defaults of AdType.
    doc["Configs"]["Config"] = nlohmann::ordered_json::object();
    // An unknown member is passed over: the status stays Whole and no default changes.
    doc["Configs"]["Config"]["SomethingNobodyKnows"] = "ignored";
    std::string readError;
    RootReadStatus readStatus = RootReadStatus::NoDocument;
    const std::optional<Root> read = Root::FromJson(doc.dump(), &readError, &readStatus);
    ASSERT_EQ(readStatus, RootReadStatus::Whole) << readError;
    const AdType& c = read->Configs.Config;

    // Many defaults are neither zero nor false, for example 30 for SDK_adTimerInter and true for
    // SDKEnableLogs. Changing one changes the meaning of documents that omit the member.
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
    // Both spellings stand in the same object. The 5 is ignored as an unknown member and the 12
    // under the exact name is read.
    doc["Configs"]["Config"] = {{"sdk_adtimerinter", 5}, {"SDK_adTimerInter", 12}};
    std::string readError;
    RootReadStatus readStatus = RootReadStatus::NoDocument;
    const std::optional<Root> read = Root::FromJson(doc.dump(), &readError, &readStatus);
    ASSERT_EQ(readStatus, RootReadStatus::Whole) << readError;
    EXPECT_EQ(read->Configs.Config.SDK_adTimerInter, 12);

    // A section under another spelling is no section at all.
    doc = ShippedAdsConfig();
    doc["configs"] = doc["Configs"];
    doc.erase("Configs");
    std::string lowerError;
    RootReadStatus lowerStatus = RootReadStatus::NoDocument;
    const std::optional<Root> lower = Root::FromJson(doc.dump(), &lowerError, &lowerStatus);
    ASSERT_EQ(lowerStatus, RootReadStatus::Whole) << lowerError;
    // 16 is the index of Configs and 12, used further down, that of Shop, as in the table of the
    // next test.
    EXPECT_FALSE(lower->Carries(16));
    doc = ShippedAdsConfig();
    doc["shop"] = doc["Shop"];
    doc.erase("Shop");
    std::string misspeltError;
    RootReadStatus misspeltStatus = RootReadStatus::NoDocument;
    const std::optional<Root> misspelt =
        Root::FromJson(doc.dump(), &misspeltError, &misspeltStatus);
    ASSERT_EQ(misspeltStatus, RootReadStatus::Whole) << misspeltError;
    EXPECT_FALSE(misspelt->Carries(12));
}

// A document that leaves out a section, or a format of a section, is still
// a document: each reader answers for what is absent.
TEST(RootTest, AnySectionMayBeLeftOutAndIsKeptAsAbsent) {
    // The index is what Carries() takes for that section. If name and index did not belong
    // together, the inner loop would report two wrong sections: the one really absent and the one
    // named by the index.
    const struct {
        const char* section;
        int index;
    } cases[] = {
        {"Default", 0},    {"Menu", 1},     {"Revive", 9},    {"Shop", 12},
        {"BannerAds", 13}, {"OpenAds", 14}, {"RVInters", 15}, {"Configs", 16},
    };
    for (const auto& c : cases) {
        // Erasing the key and setting it to null are two ways to leave a section out, and both
        // have to read alike.
        for (bool asNull : {false, true}) {
            nlohmann::ordered_json doc = ShippedAdsConfig();
            if (asNull) {
                doc[c.section] = nullptr;
            } else {
                doc.erase(c.section);
            }
            std::string readError;
            RootReadStatus readStatus = RootReadStatus::NoDocument;
            const std::optional<Root> read = Root::FromJson(doc.dump(), &readError, &readStatus);
            ASSERT_EQ(readStatus, RootReadStatus::Whole) << c.section << ": " << readError;
            for (int i = 0; i < Root::SectionCount; ++i) {
                // Just one index may answer false. With Shop left out, Carries(12) is false and
                // the other indexes stay true, so an absent section does not affect its
                // neighbours.
                EXPECT_EQ(read->Carries(i), i != c.index) << c.section << " " << i;
            }
        }
    }
}

TEST(RootTest, AFormatLeftOutReadsAsDefaultsAndIsMarkedAbsent) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    // One format is erased and one is null, in different sections, so each way of being absent is
    // checked by itself.
    doc["Revive"].erase("RVInter");
    doc["Menu"]["Inter"] = nullptr;
    std::string readError;
    RootReadStatus readStatus = RootReadStatus::NoDocument;
    const std::optional<Root> read = Root::FromJson(doc.dump(), &readError, &readStatus);
    ASSERT_EQ(readStatus, RootReadStatus::Whole) << readError;
    EXPECT_FALSE(read->Revive.Carries(Placeholder::kRVInter));
    // Absence is kept for each format: Revive has lost RVInter but still carries Inter.
    EXPECT_TRUE(read->Revive.Carries(Placeholder::kInter));
    EXPECT_FALSE(read->Menu.Carries(Placeholder::kInter));
    // An absent format can still be read and gives plain defaults; only Carries() tells it apart
    // from one written with those values.
    EXPECT_FALSE(read->Menu.Inter.Enabled);
    EXPECT_EQ(read->Menu.Inter.Network, AdType::NetworkNone);
}

TEST(RootTest, IntegersTakeTheWholeInt32Range) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    // Both ends of the range have to be accepted; the values just outside it belong to the refused
    // cases below.
    doc["Menu"]["Inter"]["StartFromSession"] = 2147483647;
    doc["Shop"]["Inter"]["StartFromSession"] = -2147483648LL;
    std::string readError;
    RootReadStatus readStatus = RootReadStatus::NoDocument;
    const std::optional<Root> read = Root::FromJson(doc.dump(), &readError, &readStatus);
    ASSERT_EQ(readStatus, RootReadStatus::Whole) << readError;
    EXPECT_EQ(read->Menu.Inter.StartFromSession, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // cannot be formed by negating an int literal.
    EXPECT_EQ(read->Shop.Inter.StartFromSession, -2147483647 - 1);
}

// One text that must be refused. The text is owned by the case, since most rows build it on the
// spot, and errorMentions is only a part of the message, so the words around it may change.
struct RefusedCase {
    const char* what;
    std::string text;
    RootReadStatus status;
    const char* errorMentions;
};

// Takes a plain function pointer, so the lambdas in the table convert to it only as long as they
// capture nothing.
std::string Bent(void (*bend)(nlohmann::ordered_json&)) {
    nlohmann::ordered_json doc = ShippedAdsConfig();
    bend(doc);
    return doc.dump();
}

// GoogleTest prints the parameter with this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
    return os << c.what;
}

class RootRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RootRefusedTest, TextThatIsNoDocumentIsRefused) {
    const RefusedCase& c = GetParam();
    std::string readError;
    // Starts at Whole, the opposite of what is expected, so a refusal that left the status
    // unwritten would be noticed.
    RootReadStatus readStatus = RootReadStatus::Whole;
    const std::optional<Root> read = Root::FromJson(c.text, &readError, &readStatus);
    EXPECT_EQ(readStatus, c.status) << c.what;
    EXPECT_FALSE(read) << c.what;
    EXPECT_NE(readError.find(c.errorMentions), std::string::npos) << c.what << ": " << readError;
}

// The rows, with their calls to ShippedAdsConfig(), are evaluated when GoogleTest registers the
// tests, before a test body runs. CaseName turns the what text into the test name, so each text
// must give a different name.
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
        RefusedCase{"a section that is a number",
                    Bent([](nlohmann::ordered_json& d) { d["Configs"] = 7; }),
                    RootReadStatus::Malformed, "Configs must be an object"},
        RefusedCase{"a format that is text",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["RV"] = "on"; }),
                    RootReadStatus::Malformed, "Menu.RV must be an object"},
        RefusedCase{"a switch given as text",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["Inter"]["Enabled"] = "yes"; }),
                    RootReadStatus::Malformed, "Menu.Inter.Enabled"},
        RefusedCase{"a network given as a fraction",
                    Bent([](nlohmann::ordered_json& d) { d["Menu"]["Inter"]["Network"] = 1.5; }),
                    RootReadStatus::Malformed, "Menu.Inter.Network must be a whole number"},
        RefusedCase{"a switch given as a number", Bent([](nlohmann::ordered_json& d) {
                        // The number 1 is not taken as true: a switch has to be a JSON boolean.
                        d["Configs"]["Config"]["SDKTestMode"] = 1;
                    }),
                    RootReadStatus::Malformed, "Configs.Config.SDKTestMode"},
        RefusedCase{"a session number beyond 32 bits", Bent([](nlohmann::ordered_json& d) {
                        // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, a
                        // believable session number. The range therefore has to be checked before
                        // the value is narrowed.
                        d["GamePlay"]["Inter"]["StartFromSession"] = 4294967297LL;
                    }),
                    RootReadStatus::Malformed,
                    "GamePlay.Inter.StartFromSession (4294967297) must be between -2147483648 and "
                    "2147483647"},
        RefusedCase{"a timer below the 32-bit range", Bent([](nlohmann::ordered_json& d) {
                        // One below the lowest 32-bit value; cut to 32 bits it would turn into
                        // 2147483647.
                        d["Configs"]["Config"]["SDK_adTimerInter"] = -2147483649LL;
                    }),
                    RootReadStatus::Malformed, "SDK_adTimerInter (-2147483649) must be between"},
        RefusedCase{"a name that is not text",
                    Bent([](nlohmann::ordered_json& d) { d["Default"]["Name"] = 5; }),
                    RootReadStatus::Malformed, "Default.Name"}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
