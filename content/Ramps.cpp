#include "content/Ramps.h"

#include <string>

#include "content/MissionPieces.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "platform/engine/Engine.h"
#include "platform/media/VirtualCamera.h"

using engine::GameObject;

namespace content {

void BuildRamps(engine::Engine& e, GameObject* world, const std::vector<MissionRamp>& ramps) {
    int n = 0;
    for (const MissionRamp& r : ramps) {
        // Named apart from the city's ramps of the same places, so that a
        // scenario line can find the stunt trigger by its name.
        GameObject* o = Zone(e, "StuntRamp" + std::to_string(n++), world, r.center, r.size);
        auto* ramp = o->AddComponent<QuickTimeRampEvent>();
        ramp->RewardCash = r.reward;
        auto* cam = e.CreateObject("RampCamera", o)->AddComponent<media::VirtualCamera>();
        cam->priority = 50;
        cam->gameObject().SetActive(false);
        ramp->VirtualCamera = cam;
    }
}

}  // namespace content
