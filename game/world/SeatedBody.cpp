/*
 * Switches a character between riding on a seat and falling as a physics body, and plays its
 * scream. Seat and Ragdoll set the same rigidbodies, colliders and animator to opposite states.
 * Ragdoll leaves parent and position alone, so its callers detach and place the body.
 */
#include "game/world/SeatedBody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace SeatedBody {

// The parent is set first, so the zero position and identity rotation are relative to the seat.
// Activation comes last, when the body is already in place and kinematic.
void Seat(engine::GameObject& body, engine::GameObject& sitPoint) {
    body.transform().SetParent(&sitPoint, false);
    body.transform().SetLocalPosition(glm::vec3(0.f));
    body.transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    for (auto* rb : body.GetComponentsInChildren<physics::Rigidbody>(true)) rb->SetKinematic(true);
    for (auto* c : body.GetComponentsInChildren<physics::Collider>(true)) c->SetEnabled(false);
    if (auto* animator = body.GetComponent<media::Animator>()) animator->SetEnabled(true);
    body.SetActive(true);
}

void Ragdoll(engine::GameObject& body) {
    if (auto* animator = body.GetComponent<media::Animator>()) animator->SetEnabled(false);
    for (auto* rb : body.GetComponentsInChildren<physics::Rigidbody>(true)) rb->SetKinematic(false);
    for (auto* c : body.GetComponentsInChildren<physics::Collider>(true)) c->SetEnabled(true);
}

void Scream(engine::GameObject& body, const std::vector<media::AudioClipRef>& clips,
            const std::string& who) {
    if (clips.empty()) {
        engine::Log::Debug(who + ": no death sounds to play");
        return;
    }
    auto* source = body.GetComponent<media::AudioSource>();
    if (!source) return;
    // With three clips this asks for Range(0, 3), and the pick must be 0, 1 or 2.
    int pick = body.engine().random().Range(0, static_cast<int>(clips.size()));
    source->SetClip(clips[static_cast<std::size_t>(pick)]);
    source->Play();
}

}  // namespace SeatedBody
