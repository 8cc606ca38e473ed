#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// A mission: the root object of a scene-built mission carries one. The
// object stays off until the player accepts the offer; what the mission does
// once on is wired in the scene through its events and building blocks.
class Activity : public engine::Component {
  public:
    // Raised on the scene's signals once the mission's own scene event has
    // fired; the HUD shows the complete or fail panel.
    struct Completed {
        std::int32_t RewardCash;
    };
    struct Failed {
        const std::string& FailReason;
    };
    // Raised as the mission's object comes on (the player took the offer),
    // before its In_It event; the mission sequence records it.
    struct Accepted {
        const Activity& mission;
    };

    std::int32_t RewardCash = 0;
    std::string LevelName;
    std::string LevelObjective;
    // Every time the mission's object comes on (on acceptance).
    engine::SceneEvent In_It;
    engine::SceneEvent Level_Complete;
    engine::SceneEvent Level_Failed;
    engine::SceneEvent OnObjectiveAccept;

    // Called by the mission sequence only.
    void LevelComplete();
    void LevelFailed(const std::string& FailReason);

  protected:
    void OnCreate() override;
    void OnEnable() override;
};

// A mission and the saved "Activity" value at which it is offered.
struct ActivityData {
    std::int32_t Index = 0;
    engine::Ref<Activity> activity;
};
