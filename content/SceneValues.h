#pragma once

#include <array>
#include <string_view>

// The values the scenes set on their objects. They are the designers' knobs,
// kept here and not in the classes, so a retune touches no game code.
namespace content::values {

// ---- splash
inline constexpr float kSplashTime = 3.f;  // seconds of game time

// ---- loading screen
// The sequence shows load progress x 10, so the bar runs over 0..10.
inline constexpr float kLoadingSliderMax = 10.f;

// ---- cameras
// Far clip per graphics tier 0..2 and per device quality Poor..UltraHigh.
inline constexpr std::array<int, 5> kCameraFar{250, 400, 600, 800, 1000};
inline constexpr float kMainCameraFieldOfView = 60.f;

// ---- quality by memory
inline constexpr int kLowRamThresholdMB = 4096;
inline constexpr int kMediumRamThresholdMB = 6144;

// ---- pools: sizes and templates come with the city (assets/city.json)

// ---- music and sounds: clip names, looked up in the clip table
inline constexpr std::string_view kButtonClip = "ui_button";
inline constexpr std::string_view kBGClip = "music_on_foot";
inline constexpr std::string_view kBGChangeClip = "radio_switch";
inline constexpr std::string_view kCoinClip = "coin_pickup";
inline constexpr std::array<std::string_view, 3> kCarBGClips{"radio_city_rock", "radio_night_drive",
                                                             "radio_bass_fm"};
inline constexpr std::array<std::string_view, 3> kMaleHurtClips{"hurt_male_1", "hurt_male_2",
                                                                "hurt_male_3"};
inline constexpr std::array<std::string_view, 2> kFemaleHurtClips{"hurt_female_1", "hurt_female_2"};
inline constexpr std::string_view kPlayerDeathClip = "player_death";
inline constexpr float kMusicVolume = 0.6f;
inline constexpr float kSfxVolume = 1.f;

// ---- weapons: what the game equips, the player's gun pickups as the police
// units carry them (a bat for the melee units, then the three guns); a
// pickup names one of these
inline constexpr std::array<std::string_view, 4> kWeapons{"Bat", "Pistol", "Shotgun", "Rifle"};

}  // namespace content::values
