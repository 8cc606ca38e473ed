#pragma once

#include <string>

// The game's one door to saved preferences. Every accessor goes to the store
// when it is called, so a value one scene writes is what the next scene reads,
// with nothing cached in between.
class GameData {
  public:
    GameData() = delete;

    // Not saved; costume key names kept for the item accessors' callers.
    static inline std::string UnlockedKey = "UnlockedCostumes";
    static inline std::string EquipedKey = "EquipedCostumes";
    // Price of the next gun offered on a pick-up; the HUD sets it afresh in
    // every gameplay scene and raises it after each purchase.
    static inline int GunPickCoinAmmount = 0;
    // Every rise and fall of the saved coins since the run began
    // (ProcessState::Reset), for the run's report.
    static inline long long CoinsEarned = 0;
    static inline long long CoinsSpent = 0;
    // The pedestrians and police on foot killed and the vehicles wrecked,
    // for the run's summary.
    static inline long long PedestriansKilled = 0;
    static inline long long PoliceKilled = 0;
    static inline long long VehiclesWrecked = 0;

    static int CurrentActivity();
    static void SetCurrentActivity(int value);
    static int QualitySettings();
    static void SetQualitySettings(int value);
    static int UnlockedLevels();
    static void SetUnlockedLevels(int value);
    static int PlayerCoins();
    static void SetPlayerCoins(int value);
    // Adds (or with a negative change takes) coins, stopping at the ends of
    // an int: a saved balance near the top plus a reward stays at the top
    // instead of wrapping round to a negative balance.
    static void AddPlayerCoins(long long change);
    static float RewardProgress();
    // Keeps only the whole part, truncated toward zero.
    static void SetRewardProgress(float value);
    static int Audio();
    static void SetAudio(int value);
    static int CurrentCharacter();
    static void SetCurrentCharacter(int value);
    static int LevelFailCount();
    static void SetLevelFailCount(int value);

    static void SetUnlockedItem(const std::string& PrefString);
    static int GetUnlockedItem(const std::string& PrefString);
    static void SetEquippedItem(const std::string& PrefString, int Value);
    static int GetEquippedItem(const std::string& PrefString);

    static void SetCharacterUnlocked(int CharacterID);
    static int CheckCharacterUnlocked(int CharacterID);
};
