/*
 * Keeps local poses as the source of truth and derives world values from them only when they are
 * read. Setters write a local value and call Touch, which stamps the change and marks this
 * transform and those below it. Reads then climb to the parent through Refresh for the pose or
 * RefreshMatrix for the matrix. World-space setters convert into the parent's space first, so they
 * bring the parent up to date as they go.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace engine {

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 on the next line.
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360.f;
    // An angle a hair below a full turn reads as 0, so rounding noise such as -0.00001 does not
    // come out as nearly 360.
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

// The same products, in the same order, as deriving the chain afresh at every
// read would make, so a kept value is bit for bit the derived one.
void Transform::Refresh() const {
    if (parent_) {
        const Transform& p = parent_->transform();
        // The parent's rotation and chainChanged_ are read below as plain fields, and
        // localToWorld() refreshes only its matrix.
        if (p.dirty_) p.Refresh();
        // The parent's whole matrix applies, scale included: local (1,0,0) under an unrotated
        // parent at (10,0,0) with scale 2 lands at (12,0,0).
        worldPosition_ = glm::vec3(p.localToWorld() * glm::vec4(localPosition_, 1.f));
        worldRotation_ = p.worldRotation_ * localRotation_;
        chainChanged_ = std::max(changed_, p.chainChanged_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        chainChanged_ = changed_;
    }
    dirty_ = false;
}

void Transform::RefreshMatrix() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.f), localScale_);
    world_ = parent_ ? parent_->transform().localToWorld() * local : local;
    matrixDirty_ = false;
    // The kept inverse belonged to the old matrix. InverseTransformPoint calls localToWorld()
    // before it tests this flag, so it sees the reset.
    inverseKept_ = false;
}

void Transform::MarkChildDirty(GameObject* child) {
    child->transform().MarkDirty();
}

void Transform::SetPosition(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->transform().InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so local is the parent's inverse times world, in that
    // order.
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->transform().rotation()) * world) : world;
    Touch();
}

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    // Yaw about Y, then pitch about X, then roll about Z, applied as Z, X, Y.
    glm::quat y = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    glm::quat x = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    glm::quat z = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return glm::normalize(y * x * z);
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    q = glm::normalize(q);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about a degree of straight up or down, yaw and roll turn about the same axis and
        // only their combination is known. Yaw takes it all: pitch 90, yaw 30, roll 10 reads back
        // as yaw 20, roll 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(FromEuler(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = FromEuler(degrees);
    Touch();
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const glm::mat4& m = localToWorld();
    if (!inverseKept_) {
        inverse_ = glm::inverse(m);
        inverseKept_ = true;
    }
    return glm::vec3(inverse_ * glm::vec4(world, 1.f));
}

// Only the list entry goes; the child's own parent_ is left for the caller to change.
void Transform::DetachChild(GameObject* child) {
    std::erase(children_, child);
}

void Transform::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so an object cannot become its own parent either.
    // A cycle would make Refresh recurse without end.
    for (GameObject* p = parent; p; p = p->transform().parent_) {
        if (p == &owner_) return;  // would make a cycle
    }
    // Read under the old parent, before parent_ changes. Scale is not carried over: localScale_
    // stays as it is.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    if (parent_) parent_->transform().DetachChild(&owner_);
    bool wasActive = owner_.activeInHierarchy();
    parent_ = parent;
    Touch();
    if (parent_) parent_->transform().children_.push_back(&owner_);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    owner_.OnHierarchyChanged(wasActive);
}

GameObject* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

GameObject* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name() == head) {
            if (slash == std::string_view::npos) return c;
            // A namesake without the rest of the path does not end the search; the next sibling of
            // that name is tried.
            if (GameObject* deeper = c->transform().Find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

// An object counts as a child of itself.
bool Transform::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = &owner_; p; p = p->transform().parent_) {
        if (p == &ancestor) return true;
    }
    return false;
}

GameObject* Transform::root() const {
    GameObject* r = &owner_;
    while (r->transform().parent_) r = r->transform().parent_;
    return r;
}

}  // namespace engine
