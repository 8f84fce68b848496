/*
 * Placement of a scene object in its parent's space, and through the parent
 * chain in the world. Every scene object has exactly one transform.
 *
 * Local position, rotation and scale are stored; world values are derived
 * from the parent chain and cached until something above changes.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class SceneObject;
class Transform;

enum class Space { World, Self };

// Told when a transform's world placement may have changed (it, or a parent,
// moved, turned or scaled), at most once between two reads of the placement.
class TransformWatcher {
 public:
  virtual void placementChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  // Local placement.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return rotationToEuler(localRotation_); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat r);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToRotation(degrees)); }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotationToEuler(rotation()); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat r);
  void setEulerAngles(Vec3 degrees) { setRotation(eulerToRotation(degrees)); }
  void setPositionAndRotation(Vec3 p, Quat r);

  Vec3 forward() const { return rotation() * kVecForward; }
  Vec3 right() const { return rotation() * kVecRight; }
  Vec3 up() const { return rotation() * kVecUp; }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
  Vec3 inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const;

  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Turns the forward axis toward `target`, the up axis as close to `up` as it allows.
  void lookAt(Vec3 target, Vec3 up = kVecUp);

  // Hierarchy. With keepWorldPlacement the object stays where it is in the
  // world; without it the local values stay and the world placement follows
  // the new parent. Parenting to oneself or a descendant is refused (false).
  Transform* parent() const { return parent_; }
  bool setParent(Transform* newParent, bool keepWorldPlacement = true);
  int childCount() const { return int(children_.size()); }
  Transform& child(int index) const { return *children_.at(size_t(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform& root();
  bool isChildOf(const Transform& other) const;  // also true for itself
  int siblingIndex() const;
  // Finds a descendant by a "/"-separated path of names ("Arm/Hand").
  Transform* find(std::string_view path) const;

  // One watcher per transform (the visibility culling keeps its bounds up to
  // date with it); null stops the calls.
  void setWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* watcher() const { return watcher_; }
  // Grows whenever the world placement may have changed since it was last
  // read: a reader that keeps the count with what it read knows, by the
  // count alone, whether to read again.
  uint32_t changeCount() const { return changes_; }

 private:
  friend class SceneObject;
  friend class World;
  void markDirty();
  void updateWorld() const;

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformWatcher* watcher_ = nullptr;

  Vec3 localPosition_{0};
  Quat localRotation_ = identityRotation();
  Vec3 localScale_{1};

  mutable bool dirty_ = true;
  uint32_t changes_ = 0;
  mutable Mat4 world_{1};
  mutable Quat worldRotation_ = identityRotation();
};

}  // namespace fw
