/*
 * Checks how GameData maps its accessors onto stored preferences, comparing what an accessor
 * returns with what Prefs holds under the raw key. The plain integer properties share one table,
 * which the defaults test and the round-trip test both walk, so a new property of that kind needs
 * a single new row. Reward progress, character unlocks, caller-named items and coin additions have
 * rules of their own and are tested separately.
 */
#include "game/GameData.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

using engine::Prefs;

class GameDataTest : public EngineTest {};

// One row ties a raw preference key to the accessor pair that must use it. freshDefault is what
// the getter returns while the key is absent, such as 50 for Coins.
struct IntProperty {
    const char* key;
    int freshDefault;
    std::function<int()> get;
    std::function<void(int)> set;
};

const std::vector<IntProperty>& IntProperties() {
    static const std::vector<IntProperty> table{
        {"Activity", 0, GameData::CurrentActivity, GameData::SetCurrentActivity},
        {"QualitySetting", 0, GameData::QualitySettings, GameData::SetQualitySettings},
        {"UnlockedLevels", 0, GameData::UnlockedLevels, GameData::SetUnlockedLevels},
        {"Coins", 50, GameData::PlayerCoins, GameData::SetPlayerCoins},
        {"Audio", 0, GameData::Audio, GameData::SetAudio},
        {"CurrentCharacter", 0, GameData::CurrentCharacter, GameData::SetCurrentCharacter},
        {"FailCount", 0, GameData::LevelFailCount, GameData::SetLevelFailCount},
    };
    return table;
}

TEST_F(GameDataTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    for (const auto& p : IntProperties()) {
        EXPECT_EQ(p.get(), p.freshDefault) << p.key;
        // Checked after the getter has run, because a read must not save its default: a stored
        // default would look like a value the player had earned or chosen.
        EXPECT_FALSE(Prefs::HasKey(p.key)) << p.key;
    }
    EXPECT_FLOAT_EQ(GameData::RewardProgress(), 0.f);
    EXPECT_EQ(GameData::CheckCharacterUnlocked(3), 0);
    EXPECT_EQ(GameData::GetUnlockedItem("Helmet"), 0);
    EXPECT_FALSE(Prefs::HasKey("CanPlaySounds"));
}

TEST_F(GameDataTest, EachPropertyWritesItsOwnKeyAndReadsItBackAtOnce) {
    // Values differ from row to row, 7, then 8, and so on. A getter reading the previous row's key
    // would return 7 where 8 is due, and the -999 fallback exposes a setter that wrote elsewhere.
    int value = 7;
    for (const auto& p : IntProperties()) {
        p.set(value);
        EXPECT_EQ(Prefs::GetInt(p.key, -999), value) << p.key;
        EXPECT_EQ(p.get(), value) << p.key;
        ++value;
    }
}

TEST_F(GameDataTest, ReadsSeeWritesMadeBehindItsBackWithoutCaching) {
    GameData::SetPlayerCoins(120);
    EXPECT_EQ(GameData::PlayerCoins(), 120);
    // Changes the key without going through GameData. A cached balance would still read 120 here,
    // and deleting the key must bring back the default of 50, not the last value.
    Prefs::SetInt("Coins", 75);
    EXPECT_EQ(GameData::PlayerCoins(), 75);
    Prefs::DeleteKey("Coins");
    EXPECT_EQ(GameData::PlayerCoins(), 50);
}

TEST_F(GameDataTest, RewardProgressKeepsOnlyTheWholePartTowardZero) {
    struct Case {
        float given;
        float stored;
    };
    // Negative values separate truncation from rounding down: -1.5 becomes -1, where a floor would
    // give -2. Whole numbers of this size are exact in a float, so EXPECT_EQ is enough.
    for (Case c : {Case{2.75f, 2.f}, Case{-1.5f, -1.f}, Case{0.99f, 0.f}, Case{-0.2f, 0.f},
                   Case{7.f, 7.f}, Case{123456.9f, 123456.f}}) {
        GameData::SetRewardProgress(c.given);
        EXPECT_EQ(Prefs::GetFloat("RewardProgress", -1.f), c.stored) << c.given;
        EXPECT_EQ(GameData::RewardProgress(), c.stored) << c.given;
    }
}

TEST_F(GameDataTest, RewardProgressWithoutAWholePartIsRefusedAndTheOldValueKept) {
    // Stored as 4, which is the value each refused write below has to leave untouched.
    GameData::SetRewardProgress(4.5f);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), 3e9f, -3e9f}) {
        // Cleared on each pass so that the message found below was logged for this value and not
        // for an earlier one.
        log.Clear();
        GameData::SetRewardProgress(bad);
        EXPECT_EQ(GameData::RewardProgress(), 4.f) << bad;
        EXPECT_TRUE(log.ContainsSubstring("GameData: RewardProgress")) << bad;
    }
}

TEST_F(GameDataTest, CharacterKeyIsTheIdAppendedWithoutSeparator) {
    GameData::SetCharacterUnlocked(3);
    EXPECT_EQ(Prefs::GetInt("CharacterUnlock3", 0), 1);
    EXPECT_EQ(GameData::CheckCharacterUnlocked(3), 1);
    EXPECT_EQ(GameData::CheckCharacterUnlocked(4), 0);
    // The check returns the stored number, not a yes/no.
    Prefs::SetInt("CharacterUnlock12", 5);
    EXPECT_EQ(GameData::CheckCharacterUnlocked(12), 5);
    // The sign becomes part of the key, so a negative id gets an entry of its own.
    GameData::SetCharacterUnlocked(-2);
    EXPECT_EQ(Prefs::GetInt("CharacterUnlock-2", 0), 1);
}

TEST_F(GameDataTest, ItemAccessorsUseTheCallersKey) {
    // The name is used as the whole key, with no prefix. Item names therefore share one key space
    // with entries such as Coins and must not repeat them.
    GameData::SetUnlockedItem("Helmet");
    GameData::SetEquippedItem("EquipedCostumes", 4);
    EXPECT_EQ(Prefs::GetInt("Helmet", 0), 1);
    EXPECT_EQ(GameData::GetUnlockedItem("Helmet"), 1);
    EXPECT_EQ(GameData::GetEquippedItem("EquipedCostumes"), 4);
    EXPECT_EQ(GameData::GetEquippedItem("Nothing"), 0);
}

// A balance saved near the top of an int plus a reward stops at the top; it
// once wrapped round and was saved negative.
TEST_F(GameDataTest, CoinsStopAtTheEndsOfAnIntInsteadOfWrapping) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // The change is a long long, so it can exceed an int by itself. kTop - 60 plus 50 fits and
    // gives kTop - 10, while kTop - 10 plus 50 is held at kTop. In the last row, narrowing the
    // change to int before adding would turn it into -1 instead of reaching the top.
    const struct {
        int saved;
        long long change;
        int expected;
    } cases[] = {
        {kTop, 50, kTop},
        {kTop - 10, 50, kTop},
        {kTop - 60, 50, kTop - 10},
        {120, -20, 100},
        {std::numeric_limits<int>::min() + 5, -50, std::numeric_limits<int>::min()},
        {0, std::numeric_limits<long long>::max(), kTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs::SetInt("Coins", c.saved);
        GameData::AddPlayerCoins(c.change);
        EXPECT_EQ(Prefs::GetInt("Coins", 0), c.expected);
    }
}
