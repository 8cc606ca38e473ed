/*
 * Fades the screen and announces the fallen object when a tagged collider enters the water. The
 * move itself is left to a listener, so a missing fader does not stop the respawn.
 */
#include "game/world/WaterRespawner.h"

#include <algorithm>

#include "game/Fader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"

// The match is exact and case-sensitive, and an empty Tags list matches nothing.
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
    auto& signals = gameObject().engine().Service<engine::Signals>();
    // A false result is taken to mean that nobody handled the signal, so the object stays in the
    // water and only the log tells of it.
    if (!signals.Emit(ObjectFellIn{other.transform()})) {
        engine::Log::Debug("WaterRespawner: no task manager to respawn " + other.name());
    }
}
