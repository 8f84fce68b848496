#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathFunctions.h"
#include "engine/core/SceneObject.h"

namespace fw {

void Transform::markDirty() {
  // A dirty transform's descendants are always dirty, so we can stop early.
  if (dirty_) return;
  dirty_ = true;
  ++changes_;
  if (watcher_) watcher_->placementChanged(*this);
  for (Transform* c : children_) c->markDirty();
}

// Cleaning the parent before this transform upholds what markDirty relies on: a clean transform
// has no dirty ancestor. Scale applies first, then rotation, then translation. The rotation is
// cached separately because a matrix that includes scale does not yield it directly.
void Transform::updateWorld() const {
  if (!dirty_) return;
  Mat4 local =
      glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  if (parent_) {
    parent_->updateWorld();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  dirty_ = false;  // force the walk below
  markDirty();
}

void Transform::setLocalRotation(Quat r) {
  localRotation_ = glm::normalize(r);
  dirty_ = false;
  markDirty();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  dirty_ = false;
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  updateWorld();
  return world_;
}

Vec3 Transform::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

Vec3 Transform::position() const {
  updateWorld();
  return Vec3(world_[3]);
}

Quat Transform::rotation() const {
  updateWorld();
  return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations between the levels, so it is approximate
// under a turned, unevenly scaled parent. Parent (2, 1, 1) with local (1, 3, 1) gives (2, 3, 1).
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(Quat r) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r); }

void Transform::setPositionAndRotation(Vec3 p, Quat r) {
  setPosition(p);
  setRotation(r);
}

void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 euler, Space space) {
  const Quat q = eulerToRotation(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = angleAxis(degrees, axis);
  // The offset from the point is turned, then added back: point (1, 0, 0), position (2, 0, 0) and
  // 180 degrees about y give (0, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  if (glm::length(d) < 1e-8f) return;
  setRotation(lookRotation(d, up));
}

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

bool Transform::setParent(Transform* newParent, bool keepWorldPlacement) {
  if (newParent == parent_) return true;
  // isChildOf is also true for the transform itself, so this one test refuses both self-parenting
  // and cycles, which would make the parent walks endless.
  if (newParent && newParent->isChildOf(*this)) return false;
  // World values must be read before the links change, since afterwards they would be derived from
  // the new parent.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPlacement) {
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // A world scale of 2 under a parent scale of 4 becomes 0.5. An axis where the parent's scale
    // is zero cannot be divided and takes the world value as it is.
    localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
    dirty_ = false;
    markDirty();
    setRotation(r);
    setPosition(p);
  } else {
    dirty_ = false;
    markDirty();
  }
  owner_.parentChanged();
  return true;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

// An empty path returns this transform. Each step takes the first child with the name and does not
// come back to try a namesake, so "Arm/Hand" fails if only the second "Arm" has a "Hand".
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : at->children_) {
      if (c->owner_.name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

}  // namespace fw
