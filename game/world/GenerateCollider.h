#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/media/MeshRenderer.h"

// A level-authoring tool: gives every mesh renderer of a model a mesh
// collider (or takes them away again), then removes itself.
class GenerateCollider : public engine::Component {
  public:
    std::vector<media::MeshRenderer*> Obj;

    void Generate_Collider();
    void Remove_Colliders();
};
