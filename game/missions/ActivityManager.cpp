/*
 * Runs a loop of waiting, offering a mission and recording how it ended. The saved activity number
 * picks the mission: completion moves it on, while failure leaves it, so the same mission comes
 * round again after the delay. Endings arrive as direct calls or as signals connected in OnCreate,
 * and both kinds lead back to Start_Activity unless the failure ends the run. From then on ended_
 * makes later completions and failures return at once.
 */
#include "game/missions/ActivityManager.h"

#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/missions/TimeCountDownManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"
#include "platform/engine/Text.h"
#include "platform/engine/TimeScaleHolds.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"

using engine::Log;
using Status = FirebaseManager::LevelStatus;
using Reason = FirebaseManager::LevelFailReason;

namespace {

// Reporting is optional: without an SDK object the sequence carries on and just logs the gap.
void Report(Status status, int level, Reason reason) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) {
        Log::Debug("ActivityManager: no SDK object, level progression not reported");
        return;
    }
    sdk->logLevelProgression(status, FirebaseManager::LevelType::Classic, level, reason);
}

}  // namespace

ActivityManager* ActivityManager::Instance() {
    return engine::FindInstance(instance);
}

void ActivityManager::OnCreate() {
    // A new gameplay scene always starts unpaused, whatever the last one
    // left behind, unless a dialog kept across loads still holds the game.
    gameObject().engine().Service<engine::TimeScaleHolds>().LeaveScene();
    engine::ClaimInstance(instance, this);
    // What the missions' parts tell the sequence; of several managers only
    // the registered one acts, the one the look-up reaches.
    engine::ConnectWhileRegistered<Activity::Accepted>(
        instance, *this, [this](const Activity::Accepted& e) { RecordAccepted(e.mission); });
    // The last argument is false, so running out of time fails the mission but not the run, and
    // another offer follows.
    engine::ConnectWhileRegistered<TimeCountDownManager::TimeUp>(
        instance, *this, [this](const auto&) { CurrentActivityFailed("OUT OF TIME", 0, false); });
    engine::ConnectWhileRegistered<ShipmentShutDown::VanLost>(
        instance, *this, [this](const ShipmentShutDown::VanLost& e) {
            // Written back into the event, so the sender can read the answer once Emit returns. It
            // is set even if the run has already ended and the call below does nothing.
            e.failed = true;
            CurrentActivityFailed("You Lost The Van", 0, false);
        });
}

void ActivityManager::OnDestroy() {
    // A manager that is not the registered one must not clear the registration of the one that is.
    if (instance.get() == this) instance.reset();
}

void ActivityManager::RecordAccepted(const Activity& mission) {
    history_.push_back({mission.LevelName, GameData::CurrentActivity(), "accepted", ""});
}

void ActivityManager::RecordRejected(const Activity& mission) {
    history_.push_back({mission.LevelName, GameData::CurrentActivity(), "rejected", ""});
}

void ActivityManager::InIt() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) music->ChangeToOrignalBG();
    Start_Activity();
}

// Starts a new wait without stopping an earlier one, so call it once for each offer wanted.
void ActivityManager::Start_Activity() {
    StartRoutine(OfferRoutine());
}

engine::Routine ActivityManager::OfferRoutine() {
    Log::Debug("AdBreakTime-----" + engine::ToText(RemoteValues::MissionAskTime));
    // The delay is read as the wait begins; a value fetched during the wait counts from the next
    // offer.
    co_await engine::WaitSeconds{RemoteValues::MissionAskTime};

    // A saved value that no mission carries (a list that shrank, a damaged
    // store) offers nothing; the scene goes on without missions.
    int count = static_cast<int>(Activites.size());
    // The search compares the Index field, not the list position, and goes on after a match:
    // entries that share an Index are each offered, and the last one stays as CurrentActivity.
    for (int position = 0; position < count; ++position) {
        const ActivityData& entry = Activites[static_cast<std::size_t>(position)];
        if (entry.Index != GameData::CurrentActivity()) continue;
        Activity* mission = entry.activity.get();
        if (!mission) {
            Log::Error("ActivityManager: mission " + engine::ToText(position) + " is missing");
            continue;
        }
        CurrentActivity = mission;
        Log::Debug("ActivityManager: offering \"" + mission->LevelName + "\" (" +
                   engine::ToText(entry.Index) + ")");
        // The callback holds a Ref rather than the raw pointer, so accepting after the mission is
        // gone does nothing.
        MissionOffer offer{&mission->gameObject(), mission->LevelName, mission->LevelObjective,
                           [m = engine::Ref<Activity>(mission)] {
                               if (m) m->OnObjectiveAccept.Invoke();
                           }};
        // The event refers to the local offer, so a listener that needs it after Emit must copy
        // it. The listener sets asked during Emit, which is why it is checked straight afterwards.
        MissionOffered offered{offer, position};
        gameObject().engine().Service<engine::Signals>().Emit(offered);
        if (!offered.asked) {
            Log::Error("ActivityManager: no HUD to offer \"" + mission->LevelName + "\"");
        }
        IsInMission = true;
        history_.push_back({mission->LevelName, entry.Index, "offered", ""});
    }
}

void ActivityManager::CurrentActivityComplete() {
    if (ended_) return;
    IsInMission = false;
    // Taken before the saved number moves on, so the report and the history name the mission just
    // finished: finishing level 3 reports 3 and saves 4.
    int level = GameData::CurrentActivity();
    Report(Status::LevelComplete, level, Reason::NotApplicable);
    GameData::SetCurrentActivity(level + 1);
    Activity* mission = CurrentActivity.get();
    history_.push_back({mission ? mission->LevelName : "", level, "completed", ""});
    // Handlers run after the new number is saved but before the end-of-list check below.
    if (mission) mission->LevelComplete();
    int count = static_cast<int>(Activites.size());
    // The end of the list: the next is any mission but the last.
    if (GameData::CurrentActivity() == count) {
        // With 5 missions, finishing level 4 saves 5, which equals the count, so a draw from
        // Range(0, 4) replaces it.
        GameData::SetCurrentActivity(gameObject().engine().random().Range(0, count - 1));
    }
    Start_Activity();
}

void ActivityManager::CurrentActivityFailed(const std::string& FailReason,
                                            std::int32_t LevelFailForLog, bool isLevelFail) {
    if (ended_) {
        // The run is already over (busted or dead); whatever fails after
        // that, a countdown running out under the fail panel, is not news.
        Log::Debug("ActivityManager: run already ended, \"" + FailReason + "\" not reported");
        return;
    }
    int level = GameData::CurrentActivity();
    // The code picks the reason sent to the SDK; any value other than 0, 1 or 2 sends no report,
    // yet the failure still enters the history. Both failures connected in OnCreate pass 0.
    switch (LevelFailForLog) {
        case 0:
            Report(Status::LevelFailed, level, Reason::OutOfTime);
            break;
        case 1:
            Report(Status::LevelFailed, level, Reason::OutOfHealth);
            break;
        case 2:
            Report(Status::LevelFailed, level, Reason::OutOfMoves);
            break;
        default:
            break;
    }
    IsInMission = false;
    Activity* mission = CurrentActivity.get();
    history_.push_back({mission ? mission->LevelName : "", level, "failed", FailReason});
    // A failure that ends the run skips both the next offer and the mission's own LevelFailed;
    // listeners get RunEnded instead.
    if (isLevelFail) {
        ended_ = true;
        gameObject().engine().Service<engine::Signals>().Emit(RunEnded{});
        return;
    }
    Start_Activity();
    if (mission) mission->LevelFailed(FailReason);
}
