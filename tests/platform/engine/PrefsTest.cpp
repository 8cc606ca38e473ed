/*
 * Checks the static Prefs calls: typed reads with defaults, key lookup, deletion, and switching
 * the store behind them. That store is shared by the whole process, so the fixture selects the
 * built-in one and empties it around each test.
 */
#include "platform/engine/Prefs.h"

#include <gtest/gtest.h>

#include "platform/engine/MemoryPreferenceStore.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Null selects the built-in store. This comes before DeleteAll, which would otherwise
        // empty whichever store was selected last.
        Prefs::SetStore(nullptr);
        Prefs::DeleteAll();
    }
    void TearDown() override {
        Prefs::SetStore(nullptr);
        Prefs::DeleteAll();
    }
};

TEST_F(PrefsTest, TypedAccessFallsBackToTheDefault) {
    Prefs::SetInt("lives", 3);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("name", "Ada");

    EXPECT_EQ(Prefs::GetInt("lives"), 3);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");

    // Missing, differently cased, or holding another type: all give the default.
    EXPECT_EQ(Prefs::GetInt("missing", -1), -1);
    EXPECT_EQ(Prefs::GetInt("Lives", -1), -1);
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("lives", 9.f), 9.f);
    EXPECT_EQ(Prefs::GetString("lives", "none"), "none");
    // With no default given, the fallback is zero or an empty string.
    EXPECT_EQ(Prefs::GetInt("name"), 0);
    EXPECT_EQ(Prefs::GetFloat("name"), 0.f);
    EXPECT_EQ(Prefs::GetString("volume"), "");
}

TEST_F(PrefsTest, HasKeyAndDeletion) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("A"));

    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, UsesTheSelectedStoreAndKeepsTheBuiltInOne) {
    Prefs::SetInt("where", 0);

    MemoryPreferenceStore mine;
    Prefs::SetStore(&mine);
    EXPECT_EQ(&Prefs::Store(), &mine);
    EXPECT_FALSE(Prefs::HasKey("where"));
    Prefs::SetInt("where", 1);
    EXPECT_EQ(mine.Get("where"), PrefValue(1));

    // Prefs refers to mine itself, so it must be deselected before this local goes away.
    Prefs::SetStore(nullptr);
    EXPECT_NE(&Prefs::Store(), &mine);
    // A missing key would give -1, so 0 shows that the first write survived the switch.
    EXPECT_EQ(Prefs::GetInt("where", -1), 0);
}

}  // namespace
}  // namespace engine
