#pragma once

// The placement of an ad request, named `Tallyra::Placeholders` by its users.
// It stands apart from the SDK object so that the value structs the object
// owns can hold placements without needing the object itself.
enum class TallyraPlaceholders {
    Default = 0,
    Menu = 1,
    Selection = 2,
    Selection1 = 3,
    LevelComplete = 4,
    LevelFailed = 5,
    GamePlay = 6,
    GamePlay1 = 7,
    AdBreak = 8,
    Revive = 9,
    Reward = 10,
    SkipLevel = 11,
    Shop = 12
};
