/*
 * Builds the Bullet shape of a triangle mesh. The setters only store their data and call
 * ShapeChanged; MakeShape does the work, borrowing the holder's mesh when there are no vertices.
 * It then picks a convex hull or a triangle tree, the latter reading this object's own arrays.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/MeshHolder.h"
#include "platform/engine/WholeTriangles.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"

namespace physics {

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<int> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() {
    if (vertices_.empty()) {
        if (auto* holder = GetComponent<engine::MeshHolder>(); holder && holder->mesh) {
            vertices_ = holder->mesh->vertices;
            indices_ = holder->mesh->indices;
        }
    }
    std::vector<int> tris = engine::WholeTriangles(indices_, vertices_.size());
    const int n = static_cast<int>(vertices_.size());
    const bool moving = gameObject().GetComponent<Rigidbody>() != nullptr;
    if (convex_ || moving || tris.empty()) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (int i : tris) {
            const glm::vec3& v = vertices_[static_cast<std::size_t>(i)];
            // False puts off the bounds update, which recalcLocalAabb does once after the loop.
            // Only vertices that a triangle uses reach the hull.
            hull->addPoint(Bt(v), false);
        }
        // One point at the origin keeps the hull from being empty.
        if (tris.empty()) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        return hull;
    }
    indices_ = tris;
    // Bullet keeps pointers into both vectors and copies nothing, so the local list moved to
    // indices_ first. Six indices make two triangles.
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(tris.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)), n,
        reinterpret_cast<btScalar*>(vertices_.data()), static_cast<int>(sizeof(glm::vec3)));
    return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

}  // namespace physics
