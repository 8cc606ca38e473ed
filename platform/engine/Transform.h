#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent.
// The world matrix, position and rotation are kept once derived, until
// something up the chain changes: a change marks the transform and every
// transform below it that was still clean, so reading a world value is a
// load unless it moved, and a parent that moves still carries its children.
// Whoever keeps a copy of a world pose (the physics keeps Bullet's) asks
// whether anything up the chain changed since it looked, which is a load
// too.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Touch();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat r) {
        localRotation_ = glm::normalize(r);
        Touch();
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Touch();
    }

    glm::vec3 position() const {
        if (dirty_) Refresh();
        return worldPosition_;
    }
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const {
        if (dirty_) Refresh();
        return worldRotation_;
    }
    void SetRotation(glm::quat world);
    // Degrees; each angle in [0, 360), yaw about the up axis.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& localToWorld() const {
        if (matrixDirty_) RefreshMatrix();
        return world_;
    }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    GameObject* parent() const { return parent_; }
    // Keeps the world pose by default, as re-parenting a pooled object must
    // not make it jump.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;
    GameObject* root() const;

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

    // Every change of a local pose or a parent, in any transform, takes the
    // next value of one process-wide count. Now() is the count so far: a
    // world pose read at Now() == s is still the same while
    // ChangedSince(s) is false.
    static std::uint64_t Now() { return changes_; }
    bool ChangedSince(std::uint64_t stamp) const {
        if (dirty_) Refresh();
        return chainChanged_ > stamp;
    }

  private:
    friend class GameObject;
    friend class ObjectRegistry;
    void DetachChild(GameObject* child);
    void Touch() {
        changed_ = ++changes_;
        MarkDirty();
    }
    // This transform and those below it derive their world values again on
    // the next read. Below a dirty transform everything is dirty already.
    void MarkDirty() {
        if (dirty_ && matrixDirty_) return;
        dirty_ = matrixDirty_ = true;
        for (GameObject* child : children_) MarkChildDirty(child);
    }
    static void MarkChildDirty(GameObject* child);
    // Derive the world pose, or the world matrix, from the parent's, which
    // they bring up to date first. A root's pose is its local one, so only a
    // transform asked for its matrix pays for the product.
    void Refresh() const;
    void RefreshMatrix() const;

    // Plain, as the engine that moves transforms runs on one thread.
    static inline std::uint64_t changes_ = 0;

    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::uint64_t changed_ = 0;  // the count at this transform's last change
    // Kept world values: the pose and chainChanged_ (the latest change of
    // this transform or any above it) while !dirty_, the matrix while
    // !matrixDirty_. Below a dirty transform, everything is dirty.
    mutable bool dirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable std::uint64_t chainChanged_ = 0;
    mutable glm::mat4 world_{1.f};
    // The inverse of world_ while inverseKept_: a child placed in world
    // space under a parent that stands still (a pooled car under the city's
    // root) costs no inversion each time.
    mutable bool inverseKept_ = false;
    mutable glm::mat4 inverse_{1.f};
    mutable glm::vec3 worldPosition_{0.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
