/*
 * Works out the blips afresh on each call from the player's position and the MinimapIcon
 * components in the scene; Count runs the same search and counts one kind.
 */
#include "platform/packages/Minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/packages/MinimapIcon.h"

namespace packages {

std::vector<Minimap::Blip> Minimap::Blips() const {
    std::vector<Blip> out;
    engine::GameObject* p = player.get();
    if (!p) return out;
    const glm::vec3 at = p->transform().position();
    const float yaw = rotateWithPlayer ? glm::radians(p->transform().eulerAngles().y) : 0.f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (MinimapIcon* icon : gameObject().engine().Objects().FindAll<MinimapIcon>()) {
        if (!icon->enabled() || &icon->gameObject() == p) continue;
        const glm::vec3 d = icon->transform().position() - at;
        // Height is ignored, so an icon on a roof straight above the player is at distance 0.
        const float dist = glm::length(glm::vec2(d.x, d.z));
        if (dist > range) continue;
        // World east/north turned so the player's heading points up the map.
        const glm::vec2 offset{d.x * c - d.z * s, d.x * s + d.z * c};
        out.push_back({icon->kind, offset, dist, &icon->gameObject()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Blip& a, const Blip& b) { return a.distance < b.distance; });
    return out;
}

int Minimap::Count(const std::string& kind) const {
    int n = 0;
    for (const Blip& b : Blips()) n += b.kind == kind;
    return n;
}

}  // namespace packages
