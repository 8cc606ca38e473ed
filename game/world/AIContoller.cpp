/*
 * Turns the device quality level into the pedestrian budget that CreateAI spawns against,
 * listening to the quality event between enable and disable and passing the level on to
 * GameManager.
 */
#include "game/world/AIContoller.h"

#include <string>

#include "game/GameManager.h"
#include "platform/engine/Log.h"

void AIContoller::OnCreate() {
    manager = this;
}

void AIContoller::Init() {
    if (GameManager* gm = GameManager::Instance()) player = gm->Player.get();
}

void AIContoller::OnEnable() {
    QualityAdjuster* adjuster = QualityAdjuster::Instance();
    if (!adjuster) return;
    engine::Ref<AIContoller> self(this);
    token_ = adjuster->QualityChaged.Subscribe([self](QualityAdjuster::DeviceQualityLevel q) {
        if (AIContoller* c = self.get()) c->adjustNpcCount(q);
    });
    subscribedTo_ = adjuster;
    adjuster->resetCustomActionCallBack();
}

void AIContoller::OnDisable() {
    // The token belongs to the adjuster it came from, so the unsubscribe goes to the one
    // remembered in subscribedTo_ and not to whatever Instance() gives by now.
    if (QualityAdjuster* adjuster = subscribedTo_.get())
        adjuster->QualityChaged.Unsubscribe(token_);
    subscribedTo_.reset();
}

void AIContoller::adjustNpcCount(QualityAdjuster::DeviceQualityLevel Quality) {
    using Level = QualityAdjuster::DeviceQualityLevel;
    if (Quality != Level::UnDefined) {
        // Poor maps to index 0 and higher levels count up from there. A level outside NpcCount
        // leaves maxHumans as it was, so an empty list keeps the default of 8.
        int index = static_cast<int>(Quality) - static_cast<int>(Level::Poor);
        if (index >= 0 && index < static_cast<int>(NpcCount.size())) {
            maxHumans = NpcCount[static_cast<std::size_t>(index)];
        } else {
            engine::Log::Debug("AIContoller: no pedestrian budget for quality entry " +
                               std::to_string(index));
        }
    }
    if (GameManager* gm = GameManager::Instance()) gm->AdjustcameraFar(Quality);
}
