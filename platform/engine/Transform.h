#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent.
// World values are derived on request; nothing is cached, so a parent that
// moves carries its children without bookkeeping. Whoever does cache a world
// pose (the physics keeps Bullet's copies) asks whether anything up the chain
// changed since it looked, which is far cheaper than deriving the pose again.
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

    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    // Degrees; each angle in [0, 360), yaw about the up axis.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorld() const;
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
    bool ChangedSince(std::uint64_t stamp) const;

  private:
    friend class GameObject;
    friend class ObjectRegistry;
    void DetachChild(GameObject* child);
    void Touch() { changed_ = ++changes_; }

    // Plain, as the engine that moves transforms runs on one thread.
    static inline std::uint64_t changes_ = 0;

    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::uint64_t changed_ = 0;  // the count at this transform's last change
};

}  // namespace engine
