#include "content/Ramps.h"

#include <string>

#include <nlohmann/json.hpp>

#include "content/MissionPieces.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "platform/engine/Engine.h"
#include "platform/media/VirtualCamera.h"

using engine::GameObject;
using nlohmann::json;

namespace content {

void BuildRamps(engine::Engine& e, GameObject* world, const json& list) {
    int n = 0;
    for (const json& r : list) {
        // Named apart from the city's ramps of the same places, so that a
        // scenario line can find the stunt trigger by its name.
        GameObject* o =
            Zone(e, "StuntRamp" + std::to_string(n++), world, Vec(r.value("center", json())),
                 Vec(r.value("size", json()), glm::vec3(4, 3, 8)));
        auto* ramp = o->AddComponent<QuickTimeRampEvent>();
        ramp->RewardCash = r.value("reward", 20);
        auto* cam = e.CreateObject("RampCamera", o)->AddComponent<media::VirtualCamera>();
        cam->priority = 50;
        cam->gameObject().SetActive(false);
        ramp->VirtualCamera = cam;
    }
}

}  // namespace content
