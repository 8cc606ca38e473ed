/*
 * Walks the mesh renderers found under the object to add or destroy their colliders; a run that
 * gets to its end also destroys the component.
 */
#include "game/world/GenerateCollider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/MeshCollider.h"

void GenerateCollider::Generate_Collider() {
    Obj = gameObject().GetComponentsInChildren<media::MeshRenderer>(true);
    for (media::MeshRenderer* renderer : Obj) {
        // A model that already has colliders is left as it is, tool and all.
        if (renderer->GetComponent<physics::MeshCollider>()) return;
        renderer->gameObject().AddComponent<physics::MeshCollider>();
    }
    gameObject().engine().Objects().Destroy(this);
}

void GenerateCollider::Remove_Colliders() {
    // The list is gathered afresh, so removal does not depend on Generate_Collider having run on
    // this instance.
    Obj = gameObject().GetComponentsInChildren<media::MeshRenderer>(true);
    for (media::MeshRenderer* renderer : Obj) {
        if (auto* collider = renderer->GetComponent<physics::MeshCollider>()) {
            gameObject().engine().Objects().Destroy(collider);
        }
    }
    gameObject().engine().Objects().Destroy(this);
}
