/*
 * Fades the screen and asks the task manager to respawn a tagged object that enters the water; the
 * two steps are independent, so a missing fader does not stop the respawn.
 */
#include "game/world/WaterRespawner.h"

#include <algorithm>

#include "game/Fader.h"
#include "game/ui/HudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

// The match is exact, and an empty list matches nothing.
bool WaterRespawner::CompareTag(const engine::GameObject& item) const {
    return std::find(Tags.begin(), Tags.end(), item.tag()) != Tags.end();
}

void WaterRespawner::OnTriggerEnter(engine::GameObject& other) {
    if (!CompareTag(other)) return;
    if (Fader* fader = Fader::Instance()) {
        fader->Fade(1.f, 0.01f);
    } else {
        engine::Log::Debug("WaterRespawner: no fader in the scene");
    }
    if (TaskLink::RespawnObject) {
        TaskLink::RespawnObject(other.transform());
    } else {
        engine::Log::Debug("WaterRespawner: no task manager to respawn " + other.name());
    }
}
