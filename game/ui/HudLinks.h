#pragma once

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "sdk/Tallyra.h"

// The HUD and the world call three modules that live beside them: the
// mission sequence, the task manager and the ad facade. Each module fills its
// own slots when its object wakes and empties them when it goes; an empty
// slot means the object is missing from the scene, and the caller takes the
// path it takes for a missing object (skip the call, log it where that helps).
struct MissionLink {
    static inline std::function<bool()> IsInMission;
    // reason, failure code, whether the failure panel is skipped
    static inline std::function<void(const std::string&, int, bool)> CurrentActivityFailed;
    // Offers the next mission again.
    static inline std::function<void()> Start_Activity;
    // The object of the mission being offered or run.
    static inline std::function<engine::GameObject*()> CurrentActivityObject;
};

struct TaskLink {
    // Puts the object at the task manager's respawn point.
    static inline std::function<void(engine::Transform&)> RespawnObject;
    // A traffic vehicle died: a wreck stands in for it for a while.
    static inline std::function<void(engine::GameObject*, bool)> OnVehicleHealthEnd;
};

struct AdsLink {
    static inline std::function<void(Tallyra::Placeholders, const std::string&,
                                     std::function<void()>)>
        ShowInterestitial;
    static inline std::function<void(Tallyra::Placeholders, const std::string&,
                                     std::function<void()>, std::function<void()>)>
        ShowRewardedVideoAd;
    static inline std::function<void(const std::string&)> ShowBigBanner;
    static inline std::function<void()> HideBigBanner;
    static bool present() { return static_cast<bool>(ShowInterestitial); }
};

// A mission as the HUD's offer and objective panels show it.
struct MissionOffer {
    engine::Ref<engine::GameObject> object;
    std::string LevelName;
    std::string LevelObjective;
    std::function<void()> OnObjectiveAccept;  // empty: none
};
