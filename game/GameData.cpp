/*
 * Maps each accessor to a key in the preference store, with a default for a key that was never
 * saved. Coin changes pass through SetPlayerCoins, which also keeps the earned and spent totals,
 * so writing "Coins" to the store directly would leave those totals behind.
 */
#include "game/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"

using engine::Prefs;

namespace {

// The ID is appended in decimal, so 3 gives "CharacterUnlock3"; changing the prefix would lose
// unlocks already saved.
std::string CharacterKey(int CharacterID) {
    return "CharacterUnlock" + std::to_string(CharacterID);
}

}  // namespace

int GameData::CurrentActivity() {
    return Prefs::GetInt("Activity", 0);
}
void GameData::SetCurrentActivity(int value) {
    Prefs::SetInt("Activity", value);
}

int GameData::QualitySettings() {
    return Prefs::GetInt("QualitySetting", 0);
}
void GameData::SetQualitySettings(int value) {
    Prefs::SetInt("QualitySetting", value);
}

int GameData::UnlockedLevels() {
    return Prefs::GetInt("UnlockedLevels", 0);
}
void GameData::SetUnlockedLevels(int value) {
    Prefs::SetInt("UnlockedLevels", value);
}

int GameData::PlayerCoins() {
    // A player with no saved balance starts with 50 coins, not zero.
    return Prefs::GetInt("Coins", 50);
}
void GameData::AddPlayerCoins(long long change) {
    // The change is clamped to the int range before adding, so the long long sum cannot overflow;
    // the sum is then clamped too. A balance of 2147483600 plus 100 gives 2147483700, which is
    // stored as 2147483647.
    const long long sum = static_cast<long long>(PlayerCoins()) +
                          std::clamp<long long>(change, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max());
    SetPlayerCoins(static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max())));
}

void GameData::SetPlayerCoins(int value) {
    // Must be worked out before the store is written, since PlayerCoins reads the old balance from
    // it. Going from 50 to 30 gives -20, and subtracting that raises CoinsSpent by 20.
    long long change = static_cast<long long>(value) - PlayerCoins();
    if (change > 0) CoinsEarned += change;
    if (change < 0) CoinsSpent -= change;
    Prefs::SetInt("Coins", value);
}

float GameData::RewardProgress() {
    return Prefs::GetFloat("RewardProgress", 0.f);
}
void GameData::SetRewardProgress(float value) {
    // The value is stored as a whole number of the 32-bit range; anything that
    // has no such whole part (NaN, infinities, out of range) would be undefined
    // to convert, so it is refused and the saved value kept.
    constexpr float kLow = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float kHigh = 2147483648.f;  // first float above the int range
    // The upper test is >= because the largest int has no exact float and 2147483648 is already
    // out of range; the lower bound is exact, so it is accepted.
    if (!std::isfinite(value) || value < kLow || value >= kHigh) {
        engine::Log::Debug("GameData: RewardProgress " + engine::ToText(value) +
                           " has no whole 32-bit part; kept " + engine::ToText(RewardProgress()));
        return;
    }
    // The cast to int drops the fraction: 7.9 is saved as 7 and -7.9 as -7.
    Prefs::SetFloat("RewardProgress", static_cast<float>(static_cast<int>(value)));
}

int GameData::Audio() {
    return Prefs::GetInt("Audio", 0);
}
void GameData::SetAudio(int value) {
    Prefs::SetInt("Audio", value);
}

int GameData::CurrentCharacter() {
    return Prefs::GetInt("CurrentCharacter", 0);
}
void GameData::SetCurrentCharacter(int value) {
    Prefs::SetInt("CurrentCharacter", value);
}

int GameData::LevelFailCount() {
    return Prefs::GetInt("FailCount", 0);
}
void GameData::SetLevelFailCount(int value) {
    Prefs::SetInt("FailCount", value);
}

// PrefString is the whole key, and the equipped-item accessors use theirs the same way, so one
// string used for both would make each write replace the other.
void GameData::SetUnlockedItem(const std::string& PrefString) {
    Prefs::SetInt(PrefString, 1);
}
int GameData::GetUnlockedItem(const std::string& PrefString) {
    return Prefs::GetInt(PrefString, 0);
}
void GameData::SetEquippedItem(const std::string& PrefString, int Value) {
    Prefs::SetInt(PrefString, Value);
}
int GameData::GetEquippedItem(const std::string& PrefString) {
    return Prefs::GetInt(PrefString, 0);
}

void GameData::SetCharacterUnlocked(int CharacterID) {
    Prefs::SetInt(CharacterKey(CharacterID), 1);
}
int GameData::CheckCharacterUnlocked(int CharacterID) {
    return Prefs::GetInt(CharacterKey(CharacterID), 0);
}
