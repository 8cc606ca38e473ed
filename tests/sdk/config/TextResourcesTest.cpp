/*
 * Checks which source wins when a text is looked up: one given in code, a mark that the name is
 * missing, or a file in the set directory. Each test sets the directory before its first lookup,
 * because file lookups depend on it.
 */
#include "sdk/config/TextResources.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

class TextResourcesTest : public EngineTest {
  protected:
    TextResources& resources() { return eng->Service<TextResources>(); }
};

TEST_F(TextResourcesTest, FindsTheAppsFilesByName) {
    resources().SetDirectory(CITYRUN_SOURCE_ASSETS);
    auto text = resources().Load("AdsConfig");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"Configs\""), std::string::npos);
    EXPECT_EQ(TextResources::Current(), &resources());
}

TEST_F(TextResourcesTest, AGivenTextWinsAndAMissingOneStaysMissing) {
    resources().SetDirectory(CITYRUN_SOURCE_ASSETS);
    resources().SetText("AdsConfig", "{}");
    EXPECT_EQ(resources().Load("AdsConfig"), "{}");

    resources().SetMissing("AdsConfig");
    EXPECT_FALSE(resources().Load("AdsConfig"));

    resources().Forget("AdsConfig");
    // An empty result also differs from "{}", so the next line is what proves that the file was
    // found again.
    EXPECT_NE(resources().Load("AdsConfig"), "{}");
    EXPECT_TRUE(resources().Load("AdsConfig"));
}

TEST_F(TextResourcesTest, NamesCannotLeaveTheFolder) {
    // AdsConfig lies one level up, so "../AdsConfig" would reach a real file if the name were
    // simply joined to the directory.
    resources().SetDirectory(std::string(CITYRUN_SOURCE_ASSETS) + "/scenarios");
    for (const char* name : {"../AdsConfig", "..", ".", "", "/etc/passwd", "sub\\..\\AdsConfig"}) {
        EXPECT_FALSE(resources().Load(name)) << name;
    }
    EXPECT_FALSE(resources().Load("NoSuchResource"));
}

TEST_F(TextResourcesTest, WithoutAFolderOnlyGivenTextsExist) {
    resources().SetDirectory("");
    EXPECT_FALSE(resources().Load("AdsConfig"));
    resources().SetText("AdsConfig", "x");
    EXPECT_EQ(resources().Load("AdsConfig"), "x");
}

}  // namespace
