#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace ui {
class CanvasGroup;
class Image;
class RectSize;
class Text;
}  // namespace ui

namespace tween {

// Ready-made tweens for what the game animates. Each reads its start value
// when its delay ends and stops itself if its target is destroyed. A missing
// target is logged and gives an empty handle.

// Any float, through a getter and a setter. Nothing watches what the
// functions capture; give the tween a target with SetTarget when they point
// into the scene.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration);

Tween Fade(ui::CanvasGroup* group, float to, float duration);
// The alpha of the image's colour.
Tween Fade(ui::Image* image, float to, float duration);

// World position.
Tween Move(engine::Transform& transform, glm::vec3 to, float duration);
Tween Move(engine::GameObject* object, glm::vec3 to, float duration);

// World rotation, the shortest way round.
Tween Rotate(engine::Transform& transform, glm::vec3 eulerTo, float duration);
Tween Rotate(engine::GameObject* object, glm::vec3 eulerTo, float duration);

// Local position, with `jumps` hops of height `jumpPower` on the way.
Tween LocalJump(engine::Transform& transform, glm::vec3 to, float jumpPower, int jumps,
                float duration);
Tween LocalJump(engine::GameObject* object, glm::vec3 to, float jumpPower, int jumps,
                float duration);

Tween Size(ui::RectSize* rect, glm::vec2 to, float duration);

// Types `to` in character by character. With scrambleNumerals the characters
// still to come show as random digits from the engine's random source, so
// the text keeps its final length throughout.
Tween TextTo(ui::Text* text, std::string to, float duration, bool scrambleNumerals);

// Counts from one whole number to another; an empty format prints the plain
// number.
Tween Number(ui::Text* text, long long from, long long to, float duration,
             std::function<std::string(long long)> format);

// The game's time scale, beneath any panel that holds one (see
// engine::TimeScaleHolds). Always on real time: on game time a tween towards
// 0 would freeze itself.
Tween TimeScale(float to, float duration);

}  // namespace tween
