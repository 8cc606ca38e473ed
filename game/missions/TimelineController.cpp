/*
 * Starts a cutscene on its timeline player and jumps it close to its end on request. Before
 * playing, with Set_Camera on, it walks the timeline's output tracks, matches them by stream name
 * to objects of the live scene, and registers itself with the timeline manager, whose skip calls
 * then act on this cutscene.
 */
#include "game/missions/TimelineController.h"

#include <algorithm>

#include "game/GameManager.h"
#include "game/missions/TimelineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {

// Half a second before the end, never before the start: a timeline shorter
// than half a second would otherwise be asked to seek to a negative time.
void SeekToEnd(media::TimelinePlayer& player) {
    // A 12 s timeline seeks to 11.5, one of 0.3 s to 0.
    player.SetTime(std::max(0.0, player.duration() - 0.5));
}

}  // namespace

void TimelineController::Play() {
    media::TimelinePlayer* player = Dir.get();
    if (!player) {
        Log::Error("TimelineController '" + name() + "' has no timeline player");
        return;
    }
    // With Set_Camera off the tracks keep the bindings they have, and nothing is registered
    // either, so the manager goes on pointing at whatever cutscene it had.
    if (Set_Camera) {
        GameManager* game = GameManager::Instance();
        QZ::TimelineManager* manager = QZ::TimelineManager::Instance();
        const auto& tracks = player->outputs();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::string& stream = tracks[i].streamName;
            int index = static_cast<int>(i);
            if (stream == "Camera" && game) {
                player->SetGenericBinding(index, game->BrainCamera.get());
            } else if (stream == "Player" && game) {
                player->SetGenericBinding(index, game->Player.get());
            } else if (stream == "Subtitle" && manager) {
                ui::Text* subtitle = manager->SubtitleText.get();
                player->SetGenericBinding(index, subtitle);
                if (subtitle) subtitle->gameObject().SetActive(true);
            }
        }
        if (manager) manager->CurrentTimeline = this;
    }
    player->Play();
}

void TimelineController::SkipTimeline() {
    if (media::TimelinePlayer* player = Dir.get()) SeekToEnd(*player);
    if (QZ::TimelineManager* manager = QZ::TimelineManager::Instance()) {
        if (ui::Button* skip = manager->SkipButton.get()) skip->gameObject().SetActive(false);
    }
}
