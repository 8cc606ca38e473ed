/*
 * Passes each entry by a collider with the right tag to both events, onReached first.
 */
#include "platform/packages/character/HealthItem.h"

#include "platform/engine/GameObject.h"

namespace packages {

void HealthItem::OnTriggerEnter(engine::GameObject& other) {
    if (other.tag() != tagFilter) return;
    onReached.Invoke(gameObject());
    OnReached.Invoke();
}

}  // namespace packages
