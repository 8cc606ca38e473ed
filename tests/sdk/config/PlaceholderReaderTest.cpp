/*
 * Checks how PlaceholderReader turns the ads configuration into a current document, a set of
 * network flags, section look-ups and SDK switches. Text comes in by getfromFile, from the
 * AdsConfig text resource, or by setRemoteJson, from a string; both replace the document and raise
 * flags, but only the local read copies switches on to the SDK objects. The tests bend the shipped
 * document, store it with SetLocal or pass it as remote text, and then look at the results. Text
 * that cannot be used must leave the held document, flags and switches as they were.
 */
#include "sdk/config/PlaceholderReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/OpenAdsManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/AdsConfigDocuments.h"
#include "sdk/config/TextResources.h"
#include "sdk/device/GooglePlayReviewManager.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

namespace {

using json = nlohmann::ordered_json;

// Gives each test a reader that has read nothing yet. No SDK object is made here, because some
// tests check the reader without one.
class PlaceholderReaderTest : public EngineTest {
  protected:
    PlaceholderReaderTest() {
        // With the shipped assets as directory, a test that sets no text of its own reads the real
        // AdsConfig document.
        eng->Service<TextResources>().SetDirectory(CITYRUN_SOURCE_ASSETS);
        reader = PlaceholderReader::Instance();
    }

    // Gives the reader an object to copy switches to. Call it before getfromFile when switches are
    // checked, since the copy is part of that read.
    Tallyra* MakeSdk() {
        // Never stepped here, so the object's own start-up does not run.
        return eng->CreateObject("Tallyra")->AddComponent<Tallyra>();
    }
    // Replaces the text resource only; the reader sees the new text at its next getfromFile.
    void SetLocal(const json& doc) {
        eng->Service<TextResources>().SetText("AdsConfig", doc.dump());
    }
    // For text that is not a JSON document, which SetLocal could not express.
    void SetLocalText(std::string text) {
        eng->Service<TextResources>().SetText("AdsConfig", std::move(text));
    }

    // A snapshot of the reader's nine flags, so that one comparison covers them all. The order
    // here is also that of flags(), of FlagCase and of the positional values in the tests. As all
    // are bool, a changed order would still compile and compare the wrong flags.
    struct Flags {
        bool DoubleAdsEnabled, isMaxEnabled, isAdmobEnabled, areRewardedAdmob, areRewardedMax,
            areInterAdmob, areInterMax, areBannerAdmob, areBannerMax;
        bool operator==(const Flags&) const = default;
    };
    Flags flags() const {
        return {reader->DoubleAdsEnabled, reader->isMaxEnabled,   reader->isAdmobEnabled,
                reader->areRewardedAdmob, reader->areRewardedMax, reader->areInterAdmob,
                reader->areInterMax,      reader->areBannerAdmob, reader->areBannerMax};
    }

    // Set in the constructor and not freed by the fixture.
    PlaceholderReader* reader = nullptr;
};

TEST_F(PlaceholderReaderTest, OneReaderPerRun) {
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(PlaceholderReader::Instance(), reader);
    EXPECT_EQ(reader->jsonFileName, "AdsConfig");
    // Getting the reader does not read anything; the document stays null until a read succeeds.
    EXPECT_EQ(reader->currentConfig(), nullptr);
}

TEST_F(PlaceholderReaderTest, ReadsTheAppsDocumentWhole) {
    MakeSdk();
    reader->getfromFile();

    ASSERT_NE(reader->currentConfig(), nullptr);
    // The shipped document uses both networks, double ads and the second MAX unit.
    EXPECT_EQ(flags(), (Flags{true, true, true, true, true, true, true, false, true}));

    // All thirteen placements with the section each must reach. Comparing the name matters,
    // because a placement that fell back to Default would also return a section.
    const std::vector<std::pair<Tallyra::Placeholders, std::string>> placements{
        {Tallyra::Placeholders::Default, "Default"},
        {Tallyra::Placeholders::Menu, "Menu"},
        {Tallyra::Placeholders::Selection, "Selection"},
        {Tallyra::Placeholders::Selection1, "Selection1"},
        {Tallyra::Placeholders::LevelComplete, "LevelComplete"},
        {Tallyra::Placeholders::LevelFailed, "LevelFailed"},
        {Tallyra::Placeholders::GamePlay, "GamePlay"},
        {Tallyra::Placeholders::GamePlay1, "GamePlay1"},
        {Tallyra::Placeholders::AdBreak, "AdBreak"},
        {Tallyra::Placeholders::Revive, "Revive"},
        {Tallyra::Placeholders::Reward, "Reward"},
        {Tallyra::Placeholders::SkipLevel, "SkipLevel"},
        {Tallyra::Placeholders::Shop, "Shop"},
    };
    for (const auto& [placement, name] : placements) {
        auto section = reader->getPlceHolderObj(placement);
        ASSERT_TRUE(section) << name;
        EXPECT_EQ(section->Name, name);
    }
    // These values come from the shipped AdsConfig document. Later tests rely on 3 and 90 too, to
    // tell the local document from a bent one, so changing them in the asset means changing them
    // here.
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.StartFromSession, 3);
    EXPECT_TRUE(reader->getPlceHolderObj("OpenAds")->OpenAd.ShowOnResume);
    EXPECT_EQ(reader->getPlceHolderObj("RVInters")->RVInter.Network, AdType::NetworkAdmob);
    EXPECT_EQ(reader->getPlceHolderObj("Configs")->Config.SDKAdBreakTimer, 90);
}

// Look-up by name knows only a few names and is case-sensitive. Mrect is a second name for
// BannerAds, MedRect is a format and not a section, and a placement such as Menu is reached
// through the enum only. An unknown name gives none, not Default.
TEST_F(PlaceholderReaderTest, SectionsByName) {
    reader->getfromFile();
    struct Case {
        std::string name;
        const char* answers;  // nullptr: none
    };
    const std::vector<Case> cases{
        {"BannerAds", "BannerAds"}, {"Mrect", "BannerAds"}, {"OpenAds", "OpenAds"},
        {"RVInters", "RVInters"},   {"Configs", "Configs"}, {"bannerads", nullptr},
        {"MedRect", nullptr},       {"Menu", nullptr},      {"", nullptr},
    };
    for (const Case& c : cases) {
        auto section = reader->getPlceHolderObj(c.name);
        if (!c.answers) {
            EXPECT_FALSE(section) << c.name;
        } else {
            ASSERT_TRUE(section) << c.name;
            EXPECT_EQ(section->Name, c.answers) << c.name;
        }
    }
}

TEST_F(PlaceholderReaderTest, APlacementOutsideTheThirteenAnswersDefaultQuietly) {
    reader->getfromFile();
    log.Clear();
    // The first value past the thirteen placements, one far beyond, and a negative one.
    for (int v : {13, 99, -1}) {
        auto section = reader->getPlceHolderObj(static_cast<Tallyra::Placeholders>(v));
        ASSERT_TRUE(section) << v;
        EXPECT_EQ(section->Name, "Default") << v;
    }
    // No line is logged here, unlike for a known placement whose section is missing.
    EXPECT_TRUE(log.Texts().empty());
}

// An erased section and one set to null count alike as absent.
TEST_F(PlaceholderReaderTest, ALeftOutPlacementAnswersDefaultAndSaysWhy) {
    MakeSdk();
    json doc = ShippedAdsConfig();
    doc.erase("Shop");
    doc["Menu"] = nullptr;
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_NE(reader->currentConfig(), nullptr);

    // The start of the logged line, matched letter by letter with its spelling. For Shop the whole
    // line ends in "configuration has no Shop section".
    const std::string why =
        "Tallyra: There is an issue with yout Ads JSON please verify it if it contains all the "
        "placeholders. Meanwhile returning Default Placeholder: Exception is the ads "
        "configuration has no ";
    struct Case {
        Tallyra::Placeholders placement;
        const char* answers;
        const char* missing;  // nullptr: no line
    };
    // Asking for Default itself is no fallback, so it gives the same section as Shop and Menu but
    // without a line.
    const Case cases[] = {
        {Tallyra::Placeholders::Shop, "Default", "Shop"},
        {Tallyra::Placeholders::Menu, "Default", "Menu"},
        {Tallyra::Placeholders::Reward, "Reward", nullptr},
        {Tallyra::Placeholders::Default, "Default", nullptr},
    };
    for (const Case& c : cases) {
        log.Clear();
        auto section = reader->getPlceHolderObj(c.placement);
        ASSERT_TRUE(section) << c.answers;
        EXPECT_EQ(section->Name, c.answers);
        if (c.missing) {
            EXPECT_TRUE(Logged(why + c.missing + " section")) << c.missing;
        } else {
            EXPECT_TRUE(log.Texts().empty()) << c.answers;
        }
    }
}

// A look-up does not start a read, and without a document there is no Default to fall back on
// either.
TEST_F(PlaceholderReaderTest, WithoutADocumentEveryLookupIsNone) {
    EXPECT_FALSE(reader->getPlceHolderObj(Tallyra::Placeholders::Default));
    EXPECT_FALSE(reader->getPlceHolderObj(Tallyra::Placeholders::Shop));
    EXPECT_FALSE(reader->getPlceHolderObj("BannerAds"));
    EXPECT_FALSE(reader->getPlceHolderObj("Configs"));
}

TEST_F(PlaceholderReaderTest, TraversingNoDocumentSaysSo) {
    MakeSdk();
    reader->TraverseRoot(nullptr);
    EXPECT_TRUE(Logged("Tallyra: Root is null"));
    // Flags{} is all false: a null root raises nothing.
    EXPECT_EQ(flags(), Flags{});
}

// The network flags of one document, each started from a document with
// every code 0 (no network anywhere).
struct FlagCase {
    // Printed when a case fails, and also turned into the test's name by CaseName.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*bend)(json&);
    // The flags expected after the read, in the order of Flags.
    bool DoubleAdsEnabled, isMaxEnabled, isAdmobEnabled, areRewardedAdmob, areRewardedMax,
        areInterAdmob, areInterMax, areBannerAdmob, areBannerMax;
};

class PlaceholderReaderFlagsTest : public PlaceholderReaderTest,
                                   public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PlaceholderReaderFlagsTest, FlagsFollowTheNetworkCodes) {
    const FlagCase& c = GetParam();
    // Starting with no network in any section, a flag can only come from what the case puts in. A
    // case may change one code or assign a whole new document.
    json doc = UniformAdsConfig(0);
    c.bend(doc);
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_NE(reader->currentConfig(), nullptr) << c.what;
    EXPECT_EQ(flags(), (Flags{c.DoubleAdsEnabled, c.isMaxEnabled, c.isAdmobEnabled,
                              c.areRewardedAdmob, c.areRewardedMax, c.areInterAdmob, c.areInterMax,
                              c.areBannerAdmob, c.areBannerMax}))
        << c.what;
}

// In this table code 1 stands for MAX, 2 for AdMob and 3 for the second MAX unit; 0 and 7 count
// for nothing. The nine values after each lambda are read by position, starting with
// DoubleAdsEnabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderReaderFlagsTest,
    ::testing::Values(FlagCase{"no network anywhere", [](json&) {}, false, false, false, false,
                               false, false, false, false, false},
                      FlagCase{"open ad on AdMob, the rest on MAX",
                               [](json& d) {
                                   d = UniformAdsConfig(1);
                                   // The only AdMob code in the document. It raises isAdmobEnabled
                                   // but none of the three AdMob format flags, since an open ad is
                                   // neither rewarded, interstitial nor banner.
                                   d["OpenAds"]["OpenAd"]["Network"] = 2;
                               },
                               false, true, true, false, true, false, true, false, true},
                      FlagCase{"the second MAX unit alone asks for double ads, not for MAX",
                               [](json& d) { d["GamePlay1"]["Inter"]["Network"] = 3; }, true, false,
                               false, false, false, false, false, false, false},
                      FlagCase{"double ads on the first MAX unit",
                               [](json& d) {
                                   // Code 1 raises isMaxEnabled and areInterMax, and the DoubleAds
                                   // switch raises DoubleAdsEnabled. Code 3 in the case above
                                   // raises DoubleAdsEnabled alone.
                                   d["LevelComplete"]["Inter"]["Network"] = 1;
                                   d["LevelComplete"]["Inter"]["DoubleAds"] = true;
                               },
                               true, true, false, false, false, false, true, false, false},
                      FlagCase{"banner on MAX and rectangle on AdMob count as MAX banners",
                               [](json& d) {
                                   // Banner and rectangle share the banner flags, and MAX wins:
                                   // areBannerMax is raised and areBannerAdmob is not, although
                                   // isAdmobEnabled still follows from the rectangle. The next
                                   // case shows that the rectangle alone does raise
                                   // areBannerAdmob.
                                   d["BannerAds"]["SimpleBanner"]["Network"] = 1;
                                   d["BannerAds"]["MedRect"]["Network"] = 2;
                               },
                               false, true, true, false, false, false, false, false, true},
                      FlagCase{"rectangle alone on AdMob",
                               [](json& d) { d["BannerAds"]["MedRect"]["Network"] = 2; }, false,
                               false, true, false, false, false, false, true, false},
                      FlagCase{"a rewarded interstitial on MAX asks for no network",
                               [](json& d) { d["RVInters"]["RVInter"]["Network"] = 1; }, false,
                               false, false, false, false, false, false, false, false},
                      FlagCase{"a rewarded interstitial on AdMob asks for AdMob",
                               [](json& d) { d["RVInters"]["RVInter"]["Network"] = 2; }, false,
                               false, true, false, false, false, false, false, false},
                      FlagCase{"rewarded videos on both",
                               [](json& d) {
                                   // The two codes stand in different sections, so flags are
                                   // gathered over the whole document and both rewarded flags can
                                   // be true together.
                                   d["Reward"]["RV"]["Network"] = 2;
                                   d["Revive"]["RV"]["Network"] = 1;
                               },
                               false, true, true, true, true, false, false, false, false},
                      FlagCase{"a code in a format nobody reads still counts",
                               [](json& d) { d["Configs"]["Inter"]["Network"] = 2; }, false, false,
                               true, false, false, true, false, false, false},
                      FlagCase{"unknown codes count for nothing",
                               [](json& d) { d = UniformAdsConfig(7); }, false, false, false, false,
                               false, false, false, false, false}),
    [](const auto& info) { return CaseName(info.param.what); });

// Flags are raised by each document and not cleared by the next, so after a MAX document and an
// AdMob one they describe both. Code that reads them cannot take a flag as proof that the current
// document uses that network.
TEST_F(PlaceholderReaderTest, FlagsOnlyGrow) {
    MakeSdk();
    SetLocal(UniformAdsConfig(1));
    reader->getfromFile();
    ASSERT_TRUE(reader->isMaxEnabled);
    ASSERT_FALSE(reader->isAdmobEnabled);

    EXPECT_TRUE(reader->setRemoteJson(UniformAdsConfig(2).dump()));
    EXPECT_TRUE(reader->isMaxEnabled);
    EXPECT_TRUE(reader->isAdmobEnabled);
    EXPECT_TRUE(reader->areInterMax);
    EXPECT_TRUE(reader->areInterAdmob);
    // The document itself is replaced, not merged: Menu now has AdMob's code 2 where the first
    // document had 1.
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.Network, 2);
}

// The remote values are visible in the document at once, while the SDK's switches keep what the
// local read gave them.
TEST_F(PlaceholderReaderTest, ARemoteDocumentReplacesTheLocalOneButCopiesNoSwitch) {
    Tallyra* sdk = MakeSdk();
    reader->getfromFile();
    const int localTimer = sdk->switches.AdBreakTimer;

    json remote = ShippedAdsConfig();
    // 9 and 15 differ from the shipped 3 and 90, so it is clear which document answers.
    remote["Menu"]["Inter"]["StartFromSession"] = 9;
    remote["Configs"]["Config"]["SDKAdBreakTimer"] = 15;
    EXPECT_TRUE(reader->setRemoteJson(remote.dump()));

    EXPECT_TRUE(Logged("Tallyra: Placeholder Json Read from Remote Successfully"));
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.StartFromSession, 9);
    EXPECT_EQ(reader->getPlceHolderObj("Configs")->Config.SDKAdBreakTimer, 15);
    // The remote path copies the switches itself, after this.
    EXPECT_EQ(sdk->switches.AdBreakTimer, localTimer);
}

TEST_F(PlaceholderReaderTest, TheRemoteTextMustHaveFiftyCharacters) {
    MakeSdk();
    reader->getfromFile();
    log.Clear();

    // One character short of the limit. Only the length line is logged, so the text was turned
    // away before anything was parsed and the local document was not read again.
    EXPECT_FALSE(reader->setRemoteJson(std::string(49, ' ')));
    EXPECT_TRUE(Logged("Tallyra: Failed to Read Placeholder Json from Remote"));
    EXPECT_FALSE(Logged("Tallyra: Unable to Read Remote Json for Placeholders. Trying Local Now."));

    // Characters, not bytes: 49 two-byte letters are still too short.
    log.Clear();
    std::string accents;
    // These 49 letters take 98 bytes, so a limit counted in bytes would let them through.
    for (int i = 0; i < 49; ++i) accents += "\xC3\xA9";
    EXPECT_FALSE(reader->setRemoteJson(accents));
    EXPECT_TRUE(Logged("Tallyra: Failed to Read Placeholder Json from Remote"));

    // Fifty are read: a null document sends the reader back to the local one.
    log.Clear();
    // 4 letters and 46 spaces make exactly fifty characters. Spaces after a JSON value are
    // allowed, so this parses as null.
    EXPECT_FALSE(reader->setRemoteJson("null" + std::string(46, ' ')));
    EXPECT_FALSE(Logged("Tallyra: Failed to Read Placeholder Json from Remote"));
    EXPECT_TRUE(Logged("Tallyra: Unable to Read Remote Json for Placeholders. Trying Local Now."));
}

TEST_F(PlaceholderReaderTest, ARemoteNullDocumentBringsTheLocalOneBack) {
    Tallyra* sdk = MakeSdk();
    reader->getfromFile();
    json remote = ShippedAdsConfig();
    remote["Menu"]["Inter"]["StartFromSession"] = 9;
    ASSERT_TRUE(reader->setRemoteJson(remote.dump()));
    // A value that neither document holds, so that the 90 below can only come from a new copy.
    sdk->switches.AdBreakTimer = 1;

    // False although a document is held afterwards: the result says that the remote text was not
    // taken, not that the reader is empty.
    EXPECT_FALSE(reader->setRemoteJson("null" + std::string(60, '\n')));
    EXPECT_TRUE(Logged("Tallyra: Unable to Read Remote Json for Placeholders. Trying Local Now."));
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.StartFromSession, 3);
    // The local read copies its switches again.
    EXPECT_EQ(sdk->switches.AdBreakTimer, 90);
}

// Texts that must never become the current document, wherever they come from.
struct BadCase {
    const char* what;
    std::string text;
};

// Each text is meant to get past the fifty-character check and fail later, which is why the short
// ones are padded with 60 spaces. The local and remote tests share the list.
std::vector<BadCase> BadDocuments() {
    // Applies one change to a fresh copy of the shipped document, so the rest of the text stays
    // valid.
    auto bent = [](void (*bend)(json&)) {
        json d = ShippedAdsConfig();
        bend(d);
        return d.dump();
    };
    const std::string whole = ShippedAdsConfig().dump();
    // The last number is 2 x 4294967296 + 2. Cut to 32 bits it would become 2, the code for AdMob,
    // so a reader that truncated it would take the document without a sign of trouble.
    return {
        {"not JSON", "{\"Default\": {\"Inter\": " + std::string(60, ' ')},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"an array", "[" + std::string(60, ' ') + "]"},
        {"a switch of the wrong type",
         bent([](json& d) { d["Configs"]["Config"]["SDKEnableLogs"] = "false"; })},
        {"a network beyond 32 bits",
         bent([](json& d) { d["Menu"]["Inter"]["Network"] = 8589934594LL; })},
    };
}

// No line of the SDK's log names these: the step that passed the text ends.
bool NoSdkLine(const engine::LogCapture& log) {
    for (const std::string& line : log.Texts()) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. Lines from elsewhere, without the prefix, are allowed.
        if (line.rfind("Tallyra: ", 0) == 0) return false;
    }
    return true;
}

TEST_F(PlaceholderReaderTest, AMalformedRemoteDocumentKeepsTheCurrentOneAndEndsTheStep) {
    Tallyra* sdk = MakeSdk();
    reader->getfromFile();
    json remote = ShippedAdsConfig();
    remote["Menu"]["Inter"]["StartFromSession"] = 9;
    // Holding a remote document with 9 tells the outcomes apart: 9 means it was kept, 3 would mean
    // that the local one had been read again.
    ASSERT_TRUE(reader->setRemoteJson(remote.dump()));
    const Flags before = flags();
    sdk->switches.AdBreakTimer = 1;

    for (const BadCase& c : BadDocuments()) {
        log.Clear();
        // Text that is too short or null also makes setRemoteJson return false; this flag is how
        // malformed text is reported to the caller.
        bool unusable = false;
        EXPECT_FALSE(reader->setRemoteJson(c.text, &unusable)) << c.what;
        EXPECT_TRUE(unusable) << c.what;
        EXPECT_TRUE(NoSdkLine(log)) << c.what;
        ASSERT_NE(reader->currentConfig(), nullptr) << c.what;
        EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.StartFromSession, 9)
            << c.what;
        EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Shop)->Name, "Shop") << c.what;
        // Equal flags show that a malformed text raises none, not even for the sections that come
        // before the fault.
        EXPECT_EQ(flags(), before) << c.what;
        // Nothing was read again or copied.
        EXPECT_EQ(sdk->switches.AdBreakTimer, 1) << c.what;
    }
}

// Malformed text does not bring in the local document, unlike a remote null: the shipped resource
// is there to read, yet the reader stays empty.
TEST_F(PlaceholderReaderTest, AMalformedRemoteDocumentWithNothingHeldLeavesNone) {
    MakeSdk();
    ASSERT_EQ(reader->currentConfig(), nullptr);
    bool unusable = false;
    EXPECT_FALSE(reader->setRemoteJson(BadDocuments()[0].text, &unusable));
    EXPECT_TRUE(unusable);
    EXPECT_EQ(reader->currentConfig(), nullptr);
}

TEST_F(PlaceholderReaderTest, ABadLocalDocumentIsNeverTaken) {
    for (const BadCase& c : BadDocuments()) {
        EngineTest::log.Clear();
        engine::Engine fresh;  // a run of its own: fresh reader, fresh SDK object
        fresh.Service<TextResources>().SetText("AdsConfig", c.text);
        Tallyra* sdk = fresh.CreateObject("Tallyra")->AddComponent<Tallyra>();
        // No document holds 1, so any copy of the switches would change it.
        sdk->switches.AdBreakTimer = 1;
        // Asked for only after the new engine exists, so that it is this run's reader and not the
        // fixture's.
        PlaceholderReader* local = PlaceholderReader::Instance();

        local->getfromFile();

        // The read ends silently.
        EXPECT_TRUE(NoSdkLine(log)) << c.what;
        EXPECT_EQ(local->currentConfig(), nullptr) << c.what;
        EXPECT_FALSE(local->getPlceHolderObj(Tallyra::Placeholders::Default)) << c.what;
        // The text must be read whole before any flag is raised: the shipped document would raise
        // all three, and several of these texts are largely intact.
        EXPECT_FALSE(local->isMaxEnabled || local->isAdmobEnabled || local->DoubleAdsEnabled)
            << c.what;
        EXPECT_EQ(sdk->switches.AdBreakTimer, 1) << c.what;
    }
}

TEST_F(PlaceholderReaderTest, ABadLocalDocumentLeavesAnEarlierOneInPlace) {
    MakeSdk();
    reader->getfromFile();
    // The text resource is now broken, so whatever the reader still answers comes from the first
    // read.
    SetLocalText("{ not a document");
    log.Clear();
    reader->getfromFile();
    EXPECT_TRUE(NoSdkLine(log));
    ASSERT_NE(reader->currentConfig(), nullptr);
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Inter.StartFromSession, 3);
}

// A document that leaves sections out is kept; each look-up answers for
// what is absent.
TEST_F(PlaceholderReaderTest, ADocumentWithoutSomeSectionsIsKept) {
    Tallyra* sdk = MakeSdk();
    json doc = ShippedAdsConfig();
    doc.erase("BannerAds");
    doc.erase("Default");
    doc.erase("Shop");
    // Differs from the shipped 90, so the check below proves that the copy ran.
    doc["Configs"]["Config"]["SDKAdBreakTimer"] = 44;
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_NE(reader->currentConfig(), nullptr);
    EXPECT_EQ(sdk->switches.AdBreakTimer, 44);  // the switches were copied
    // Both banner names lead to the erased BannerAds section, so neither finds anything, while the
    // open-ad section is still answered.
    EXPECT_FALSE(reader->getPlceHolderObj(reader->SimpleBannerPlaceHolder));
    EXPECT_FALSE(reader->getPlceHolderObj(reader->MrectPlaceHolder));
    EXPECT_TRUE(reader->getPlceHolderObj(reader->OpenAdPlaceHolder));
    // Shop answers Default, which is absent too: none, with the line.
    log.Clear();
    EXPECT_FALSE(reader->getPlceHolderObj(Tallyra::Placeholders::Shop));
    EXPECT_TRUE(log.ContainsSubstring("Meanwhile returning Default Placeholder: Exception is "));
    EXPECT_EQ(reader->getPlceHolderObj(Tallyra::Placeholders::Menu)->Name, "Menu");
}

TEST_F(PlaceholderReaderTest, APlacementWithoutItsInterAnswersDefault) {
    MakeSdk();
    json doc = ShippedAdsConfig();
    // The section stays in the document, but a placement without its Inter is treated like one
    // left out: Default answers and the reason is logged.
    doc["Menu"].erase("Inter");
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_NE(reader->currentConfig(), nullptr);
    log.Clear();
    auto section = reader->getPlceHolderObj(Tallyra::Placeholders::Menu);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->Name, "Default");
    EXPECT_TRUE(log.ContainsSubstring("Meanwhile returning Default Placeholder: Exception is "));
}

// A present section without one of the formats the network flags read ends
// the traversal: locally the read ends there (document kept, no switch
// copied), remotely the step that passed the text ends.
TEST_F(PlaceholderReaderTest, ASectionWithoutAFormatEndsTheTraversal) {
    Tallyra* sdk = MakeSdk();
    // Left at 1 after the read, this shows that the switch copy, which comes after the traversal,
    // was not reached.
    sdk->switches.AdBreakTimer = 1;
    json doc = ShippedAdsConfig();
    doc["Revive"].erase("RVInter");
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_NE(reader->currentConfig(), nullptr);
    EXPECT_EQ(sdk->switches.AdBreakTimer, 1);

    // The very text that the local read kept as its document is reported as unusable when it comes
    // in remotely.
    bool unusable = false;
    EXPECT_FALSE(reader->setRemoteJson(doc.dump(), &unusable));
    EXPECT_TRUE(unusable);
    EXPECT_FALSE(log.ContainsSubstring("Placeholder Json Read from Remote Successfully"));
}

TEST_F(PlaceholderReaderTest, TheSwitchCopyStopsAtTheFirstSectionLeftOut) {
    Tallyra* sdk = MakeSdk();
    // Set to the opposite of what the document asks for, so that a copied row would show.
    sdk->switches.EnableForceUpdate = false;
    json doc = ShippedAdsConfig();
    doc.erase("OpenAds");
    doc["Configs"]["Config"]["SDKAdBreakTimer"] = 44;
    doc["Configs"]["Config"]["SDKEnableForceUpdate"] = true;
    SetLocal(doc);
    reader->getfromFile();
    // Called directly for its result: false means that the copy stopped part of the way. Rows
    // already copied are not undone, so the order of rows inside CopySwitches decides which
    // switches a shortened document still sets.
    EXPECT_FALSE(reader->CopySwitches());
    // The rows before the open-ad preload were copied, the one after it not.
    EXPECT_EQ(sdk->switches.AdBreakTimer, 44);
    EXPECT_FALSE(sdk->switches.EnableForceUpdate);
}

// The word null is valid JSON, so it gets as far as the traversal and is reported, whereas text
// that does not parse ends the read silently.
TEST_F(PlaceholderReaderTest, ALocalNullDocumentIsReportedAsNoRoot) {
    MakeSdk();
    SetLocalText("null");
    reader->getfromFile();
    EXPECT_TRUE(Logged("Tallyra: Root is null"));
    EXPECT_EQ(reader->currentConfig(), nullptr);
}

TEST_F(PlaceholderReaderTest, AMissingTextResourceLeavesNoDocumentSilently) {
    MakeSdk();
    // A resource that is not there at all ends the read like malformed text, without the line
    // about the root.
    eng->Service<TextResources>().SetMissing("AdsConfig");
    reader->getfromFile();
    EXPECT_TRUE(NoSdkLine(log));
    EXPECT_EQ(reader->currentConfig(), nullptr);
}

// The switch that turns logging off lives on the SDK object. No such object is made here, and the
// line must be written all the same.
TEST_F(PlaceholderReaderTest, WithoutAnSdkObjectTheLinesStillReachTheLog) {
    SetLocalText("null");
    reader->getfromFile();
    EXPECT_TRUE(Logged("Tallyra: Root is null"));
}

TEST_F(PlaceholderReaderTest, TheReadersOwnLogSaysNothing) {
    // The reader's own log method writes nothing; its visible lines come by another way, as the
    // tests above show.
    reader->log("anything at all");
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(PlaceholderReaderTest, TheLocalReadCopiesTheSwitches) {
    Tallyra* sdk = MakeSdk();
    // Six of the switches end up on this object and not on the SDK's.
    FirebaseManager* firebase = FirebaseManager::Instance();
    const int sleepTimeout = eng->device().sleepTimeout;

    // Every switch the other way round from what the objects start with.
    json doc = ShippedAdsConfig();
    // Replaces the whole Config record, so nothing of the shipped one is left. Keys and fields do
    // not always share a name: SDK_adTimerInter, for example, sets switches.adTimerInter.
    doc["Configs"]["Config"] = {{"SDKEnableLogs", false},
                                {"SDKDoubleBannerAds", false},
                                {"SDKEnableQualityControl", true},
                                {"SDK_adTimerInter", 45},
                                {"SDKEnableFirebaseLogs", false},
                                {"SDKmaxWaitToShowOpenAd", 4},
                                {"UserReviewLevelNo", 11},
                                {"SDKTestMode", true},
                                {"SDKEnableNoInternetCheck", true},
                                {"EnableNativeAds", true},
                                {"EnableQualityAdjuster", true},
                                {"DisableSDKOnLowMemory", true},
                                {"SendRevDataToBB", true},
                                {"LogAFExtraEvents", true},
                                {"LogAdRequests", true},
                                {"LogBannerAdData", true},
                                {"SDKEnableAdBreak", true},
                                {"SDKAdBreakTimer", 75},
                                {"byPassCutomRateUsDialog", true},
                                {"SDKEnableForceUpdate", false},
                                {"ScreenNeverSleep", true}};
    SetLocal(doc);
    reader->getfromFile();

    EXPECT_FALSE(sdk->switches.EnableLogs);
    EXPECT_FALSE(sdk->switches.DoubleBannerAds);
    EXPECT_TRUE(sdk->switches.EnableQualityControl);
    EXPECT_EQ(sdk->switches.adTimerInter, 45);
    EXPECT_FALSE(sdk->switches.enableFirebaseLogs);
    // The document gives a whole number, 4, and the field is a float.
    EXPECT_EQ(sdk->switches.maxWaitToShowOpenAd, 4.f);
    EXPECT_EQ(sdk->switches.UserReviewLevelNo, 11);
    EXPECT_TRUE(sdk->switches.isTestModeEnabled);
    EXPECT_TRUE(sdk->switches.EnableNoInternetCheck);
    EXPECT_TRUE(sdk->switches.LogAFExtraEvents);
    EXPECT_TRUE(sdk->switches.EnableAdBreak);
    EXPECT_EQ(sdk->switches.AdBreakTimer, 75);
    EXPECT_TRUE(sdk->switches.byPassCutomRateUsDialog);
    EXPECT_FALSE(sdk->switches.EnableForceUpdate);
    EXPECT_TRUE(firebase->EnableNativeAds);
    EXPECT_TRUE(firebase->EnableQualityAdjuster);
    EXPECT_TRUE(firebase->DisableSDKOnLowMemory);
    EXPECT_TRUE(firebase->SendRevDataToBB);
    EXPECT_TRUE(firebase->logAdRequests);
    EXPECT_TRUE(firebase->logBannerAdData);
    // Only the remote path lets the screen stay awake.
    EXPECT_EQ(eng->device().sleepTimeout, sleepTimeout);
}

// The review manager exists before the read, because the copy hands the two review settings over
// during it.
TEST_F(PlaceholderReaderTest, TheReviewSwitchesGoToTheReviewManager) {
    MakeSdk();
    auto* review =
        eng->CreateObject("GooglePlayReviewManager")->AddComponent<GooglePlayReviewManager>();
    json doc = ShippedAdsConfig();
    doc["Configs"]["Config"]["SDKEnableInAppReview"] = true;
    doc["Configs"]["Config"]["ReviewDialogType"] = 1;
    SetLocal(doc);
    reader->getfromFile();
    EXPECT_TRUE(review->EnableInAppReview);
    EXPECT_EQ(review->ReviewDialogType, 1);

    // A format that omits them copies the record's defaults.
    doc["Configs"]["Config"].erase("SDKEnableInAppReview");
    doc["Configs"]["Config"].erase("ReviewDialogType");
    SetLocal(doc);
    reader->getfromFile();
    EXPECT_FALSE(review->EnableInAppReview);
    EXPECT_EQ(review->ReviewDialogType, 2);
}

TEST_F(PlaceholderReaderTest, TheAppOpenPreloadComesFromTheAppOpenSection) {
    MakeSdk();
    OpenAdsManager* openAds = eng->CreateObject("OpenAds")->AddComponent<OpenAdsManager>();
    json doc = ShippedAdsConfig();
    // Configs has an OpenAd record as well. The two get opposite values, so the result shows which
    // of them is used.
    doc["OpenAds"]["OpenAd"]["PreLoadOpenAd"] = true;
    doc["Configs"]["OpenAd"]["PreLoadOpenAd"] = false;
    SetLocal(doc);
    // Makes sure that the value starts as false, so the true below must have been copied.
    ASSERT_FALSE(openAds->preLoadOpenAd);
    reader->getfromFile();
    EXPECT_TRUE(openAds->preLoadOpenAd);
}

TEST_F(PlaceholderReaderTest, OmittedSwitchesCopyTheirDefaults) {
    Tallyra* sdk = MakeSdk();
    json doc = ShippedAdsConfig();
    // The record is present but empty, so the read goes through and each switch checked below gets
    // its default, such as 30 for adTimerInter.
    doc["Configs"]["Config"] = json::object();
    SetLocal(doc);
    reader->getfromFile();

    EXPECT_EQ(sdk->switches.adTimerInter, 30);
    EXPECT_EQ(sdk->switches.maxWaitToShowOpenAd, 7.f);
    EXPECT_EQ(sdk->switches.UserReviewLevelNo, 7);
    EXPECT_EQ(sdk->switches.AdBreakTimer, 90);
    EXPECT_TRUE(sdk->switches.byPassCutomRateUsDialog);
    EXPECT_TRUE(sdk->switches.EnableLogs);
}

TEST_F(PlaceholderReaderTest, TheLogSwitchTakesEffectForTheReadersOwnLines) {
    Tallyra* sdk = MakeSdk();
    json doc = ShippedAdsConfig();
    // The switch works from the local read onward and also covers lines about a later remote text.
    doc["Configs"]["Config"]["SDKEnableLogs"] = false;
    SetLocal(doc);
    reader->getfromFile();
    ASSERT_FALSE(sdk->switches.EnableLogs);

    log.Clear();
    // Too short, so with logs on this would write the failure line. With them off, the notice that
    // logs are disabled appears in its place.
    reader->setRemoteJson("too short");
    EXPECT_FALSE(Logged("Tallyra: Failed to Read Placeholder Json from Remote"));
    EXPECT_TRUE(Logged("Tallyra: All Logs are Disabled"));
}

}  // namespace
