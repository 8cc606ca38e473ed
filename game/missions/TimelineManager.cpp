/*
 * Shows and hides the shared cutscene presentation and acts on the cutscene that is currently
 * registered. TimelineEvents::Playing drives TimeLine, which switches the bars and skip buttons
 * and passes the state on as CutsceneShown. Pausing and skipping go through CurrentTimeline to its
 * player, so SetTimelineData has to be called before them; otherwise they log an error and do
 * nothing.
 */
#include "game/missions/TimelineManager.h"

#include <algorithm>

#include "game/AddsCalling.h"
#include "game/RemoteValues.h"
#include "game/missions/TimelineController.h"
#include "game/missions/TimelineEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"

using engine::Log;

namespace {

void Show(const engine::Ref<ui::Button>& button, bool on) {
    if (ui::Button* b = button.get()) b->gameObject().SetActive(on);
}

// Half a second before the end, never before the start: a timeline shorter
// than half a second would otherwise be asked to seek to a negative time.
void SeekToEnd(media::TimelinePlayer& player) {
    // A 20 s timeline seeks to 19.5; one of 0.3 s would give -0.2 and seeks to 0.
    player.SetTime(std::max(0.0, player.duration() - 0.5));
}

}  // namespace

namespace QZ {

TimelineManager* TimelineManager::Instance() {
    return engine::FindInstance(instance);
}

void TimelineManager::OnCreate() {
    if (!instance) instance = this;
    // Of several managers only the registered one presents a cutscene.
    engine::ConnectWhileRegistered<TimelineEvents::Playing>(
        instance, *this, [this](const TimelineEvents::Playing& e) { TimeLine(e.Status); });
}

void TimelineManager::TimeLine(bool Status) {
    if (engine::GameObject* bars = CinematicBars.get()) bars->SetActive(Status);
    gameObject().engine().Service<engine::Signals>().Emit(CutsceneShown{Status});
    if (Status) {
        // The two buttons take opposite values of the same flag, so a cutscene offers one way to
        // skip, not both.
        Show(SkipButton, !RemoteValues::SkipCutSceneOnRV);
        Show(SkipButtonWithAd, RemoteValues::SkipCutSceneOnRV);
    } else {
        // Both are hidden without asking the flag, so a value that changed during the cutscene
        // cannot leave a button behind.
        Show(SkipButton, false);
        Show(SkipButtonWithAd, false);
    }
}

void TimelineManager::SetTimelineData(TimelineController* Timeline) {
    CurrentTimeline = Timeline;
}

void TimelineManager::SkipTimelinePanel(bool status) {
    TimelineController* current = CurrentTimeline.get();
    media::TimelinePlayer* player = current ? current->Dir.get() : nullptr;
    if (!player) {
        Log::Error("TimelineManager: no cutscene registered to pause or resume");
        return;
    }
    if (status) {
        // True pauses the cutscene and false resumes it.
        player->Pause();
    } else {
        player->Resume();
    }
}

void TimelineManager::WatchVideoToSkip() {
    AddsCalling* ads = AddsCalling::Instance();
    if (!ads) {
        // Without an ad service the skip is granted at once, so the button still works.
        SkipTimeline();
        return;
    }
    // The callbacks may run after this manager is destroyed, so they capture a Ref and test it
    // instead of capturing this.
    engine::Ref<TimelineManager> self = this;
    ads->ShowRewardedVideoAd(
        Tallyra::Placeholders::GamePlay, "Skip_CutScene",
        [self] {
            if (self) self->SkipTimeline();
        },
        [self] {
            // If the video fails, the cutscene is not skipped but resumed from where it was
            // paused.
            if (self) self->SkipTimelinePanel(false);
        });
}

void TimelineManager::SkipTimeline() {
    TimelineController* current = CurrentTimeline.get();
    media::TimelinePlayer* player = current ? current->Dir.get() : nullptr;
    if (!player) {
        Log::Error("TimelineManager: no cutscene registered to skip");
        return;
    }
    SeekToEnd(*player);
}

}  // namespace QZ
