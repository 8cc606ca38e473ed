#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/media/AudioClip.h"

// A pooled character riding in a vehicle: seated it is kinematic with its
// colliders off, so it neither falls nor collides; thrown out it is a ragdoll.
namespace SeatedBody {

void Seat(engine::GameObject& body, engine::GameObject& sitPoint);
void Ragdoll(engine::GameObject& body);
// A clip picked at random played on the body's own source; an empty list is
// logged under who.
void Scream(engine::GameObject& body, const std::vector<media::AudioClipRef>& clips,
            const std::string& who);

}  // namespace SeatedBody
