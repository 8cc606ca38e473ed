#include "platform/tween/Factories.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectSize.h"
#include "platform/ui/Text.h"

namespace tween {

namespace {

Tween Missing(const char* what) {
    engine::Log::Error(std::string(what) + " tween has no target");
    return Tween();
}

// Byte offsets where each UTF-8 character of the text starts, plus the end,
// so typing never cuts a character in half.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration) {
    auto from = std::make_shared<float>(0.f);
    return Tween::Progress([getter, from] { *from = getter ? getter() : 0.f; },
                           [setter, from, to](float e) {
                               // This form is exact at both ends, where from + (to - from) * e
                               // can miss the end value by a rounding step.
                               if (setter) setter(*from * (1.f - e) + to * e);
                           },
                           duration);
}

Tween Fade(ui::CanvasGroup* group, float to, float duration) {
    if (!group) return Missing("Fade");
    engine::Ref<ui::CanvasGroup> ref(group);
    return To([ref] { return ref->alpha(); }, [ref](float a) { ref->SetAlpha(a); }, to, duration)
        .SetTarget(group);
}

Tween Fade(ui::Image* image, float to, float duration) {
    if (!image) return Missing("Fade");
    engine::Ref<ui::Image> ref(image);
    return To([ref] { return ref->color().a; },
              [ref](float a) {
                  glm::vec4 c = ref->color();
                  c.a = a;
                  ref->SetColor(c);
              },
              to, duration)
        .SetTarget(image);
}

Tween Move(engine::Transform& transform, glm::vec3 to, float duration) {
    return Move(&transform.gameObject(), to, duration);
}

Tween Move(engine::GameObject* object, glm::vec3 to, float duration) {
    if (!object) return Missing("Move");
    engine::Ref<engine::GameObject> ref(object);
    auto from = std::make_shared<glm::vec3>(0.f);
    return Tween::Progress(
               [ref, from] { *from = ref->transform().position(); },
               [ref, from, to](float e) { ref->transform().SetPosition(glm::mix(*from, to, e)); },
               duration)
        .SetTarget(object);
}

Tween Rotate(engine::Transform& transform, glm::vec3 eulerTo, float duration) {
    return Rotate(&transform.gameObject(), eulerTo, duration);
}

Tween Rotate(engine::GameObject* object, glm::vec3 eulerTo, float duration) {
    if (!object) return Missing("Rotate");
    engine::Ref<engine::GameObject> ref(object);
    glm::quat to = engine::Transform::FromEuler(eulerTo);
    auto from = std::make_shared<glm::quat>(1.f, 0.f, 0.f, 0.f);
    return Tween::Progress(
               [ref, from] { *from = ref->transform().rotation(); },
               [ref, from, to](float e) {
                   // slerp turns the short way, through whichever
                   // sign of the target is nearer; the end is set
                   // as given so it reads back exactly.
                   ref->transform().SetRotation(e == 1.f ? to : glm::slerp(*from, to, e));
               },
               duration)
        .SetTarget(object);
}

Tween LocalJump(engine::Transform& transform, glm::vec3 to, float jumpPower, int jumps,
                float duration) {
    return LocalJump(&transform.gameObject(), to, jumpPower, jumps, duration);
}

Tween LocalJump(engine::GameObject* object, glm::vec3 to, float jumpPower, int jumps,
                float duration) {
    if (!object) return Missing("LocalJump");
    engine::Ref<engine::GameObject> ref(object);
    float hops = static_cast<float>(std::max(1, jumps));
    auto from = std::make_shared<glm::vec3>(0.f);
    return Tween::Progress([ref, from] { *from = ref->transform().localPosition(); },
                           [ref, from, to, jumpPower, hops](float e) {
                               glm::vec3 p = glm::mix(*from, to, e);
                               // Each hop is a parabola from ground to ground,
                               // peaking at jumpPower halfway.
                               float phase = std::clamp(e, 0.f, 1.f) * hops;
                               float f = phase - std::floor(phase);
                               p.y += jumpPower * 4.f * f * (1.f - f);
                               ref->transform().SetLocalPosition(p);
                           },
                           duration)
        .SetTarget(object);
}

Tween Size(ui::RectSize* rect, glm::vec2 to, float duration) {
    if (!rect) return Missing("Size");
    engine::Ref<ui::RectSize> ref(rect);
    auto from = std::make_shared<glm::vec2>(0.f);
    return Tween::Progress([ref, from] { *from = ref->sizeDelta(); },
                           [ref, from, to](float e) { ref->SetSizeDelta(glm::mix(*from, to, e)); },
                           duration)
        .SetTarget(rect);
}

Tween TextTo(ui::Text* text, std::string to, float duration, bool scrambleNumerals) {
    if (!text) return Missing("TextTo");
    engine::Ref<ui::Text> ref(text);
    engine::Engine* engine = &text->gameObject().engine();
    auto starts = std::make_shared<const std::vector<std::size_t>>(CharacterStarts(to));
    return Tween::Progress(
               nullptr,
               [ref, engine, starts, to = std::move(to), scrambleNumerals](float e) {
                   std::size_t count = starts->size() - 1;
                   // A hair of tolerance so float progress of exactly k/count
                   // reveals k characters, not k - 1.
                   double shown = std::floor(std::clamp(e, 0.f, 1.f) * count + 1e-4);
                   auto revealed = std::min(count, static_cast<std::size_t>(shown));
                   std::string out = to.substr(0, (*starts)[revealed]);
                   if (scrambleNumerals) {
                       for (std::size_t i = revealed; i < count; ++i) {
                           out.push_back(static_cast<char>('0' + engine->random().Range(0, 10)));
                       }
                   }
                   ref->SetText(std::move(out));
               },
               duration)
        .SetTarget(text);
}

Tween Number(ui::Text* text, long long from, long long to, float duration,
             std::function<std::string(long long)> format) {
    if (!text) return Missing("Number");
    engine::Ref<ui::Text> ref(text);
    return Tween::Progress(
               nullptr,
               [ref, from, to, format = std::move(format)](float e) {
                   // The ends are exact even where a double cannot
                   // hold every whole number between them.
                   long long v = from;
                   if (e >= 1.f) {
                       v = to;
                   } else if (e > 0.f) {
                       double span = static_cast<double>(to) - static_cast<double>(from);
                       v = from + std::llround(span * e);
                   }
                   ref->SetText(format ? format(v) : std::to_string(v));
               },
               duration)
        .SetTarget(text);
}

Tween TimeScale(float to, float duration) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return Missing("TimeScale");
    // The game's speed beneath any open panel: a pause taken while it eases
    // keeps the game still, and closing it comes back to the eased speed.
    auto& holds = engine->Service<engine::TimeScaleHolds>();
    return To([&holds] { return holds.beneath(); },
              // An overshooting ease must not ask for a negative scale.
              [&holds](float s) { holds.SetBeneath(std::max(0.f, s)); }, to, duration)
        .SetUpdate(true);
}

}  // namespace tween
