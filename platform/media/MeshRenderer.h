#pragma once

#include "platform/engine/MeshHolder.h"

namespace media {

using Mesh = engine::Mesh;

// Shows a model. Nothing is drawn; the mesh is there for whoever needs the
// shape (a mesh collider made on the same object takes it).
class MeshRenderer : public engine::MeshHolder {};

}  // namespace media
