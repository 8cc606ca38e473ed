#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/missions/Activity.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// A mission as the HUD's offer and objective panels show it.
struct MissionOffer {
    engine::Ref<engine::GameObject> object;
    std::string LevelName;
    std::string LevelObjective;
    std::function<void()> OnObjectiveAccept;  // empty: none
};

// Runs the gameplay scene's mission sequence: one mission at a time is
// offered through the HUD a tuned delay after the scene starts or the last
// mission ends; the saved "Activity" says which, so progress survives a
// restart. Starts, completions and failures go to the SDK as level
// progression.
class ActivityManager : public engine::Component {
  public:
    // Raised on the scene's signals when a mission is offered; the HUD asks
    // the player on its offer panel and says it did.
    struct MissionOffered {
        const MissionOffer& offer;
        std::int32_t position;
        mutable bool asked = false;
    };
    // Raised when a failure ends the run (busted or dead): a running
    // countdown stops, so that its end does not fail the mission a second
    // time over the busted or dead panel.
    struct RunEnded {};

    static ActivityManager* Instance();

    std::vector<ActivityData> Activites;
    engine::Ref<Activity> CurrentActivity;
    bool IsInMission = false;

    void InIt();
    void Start_Activity();
    void CurrentActivityComplete();
    void CurrentActivityFailed(const std::string& FailReason, std::int32_t LevelFailForLog,
                               bool isLevelFail);

    // Seen by the report: what this run offered and how each mission ended.
    struct Outcome {
        std::string mission;
        std::int32_t level = 0;
        std::string result;  // "offered", "completed", "failed"
        std::string reason;
    };
    const std::vector<Outcome>& history() const { return history_; }
    // A mission's object came on: the player took the offer.
    void RecordAccepted(const Activity& mission);
    // The player turned the offer down on the HUD.
    void RecordRejected(const Activity& mission);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline engine::Ref<ActivityManager> instance;
    engine::Routine OfferRoutine();
    bool ended_ = false;  // the run ended in a busted or dead failure
    std::vector<Outcome> history_;
};
