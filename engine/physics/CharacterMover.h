/*
 * The character mover: an upright capsule moved by code, not by forces. It
 * slides along what it hits, climbs steps up to `stepOffset`, walks up
 * slopes up to `slopeLimit` degrees and keeps `skinWidth` of air between
 * itself and what it touches.
 *
 *   auto& mover = player.addComponent<CharacterMover>();
 *   mover.setHeight(1.75f);
 *   CollisionFlags f = mover.move(velocity * dt);
 *   if (hasFlag(f, CollisionFlags::Below)) verticalSpeed = 0;
 *   if (mover.isGrounded()) ...
 *
 * Flags say which part of the capsule touched something during the move:
 * Below (the lower cap), Above (the upper cap) or Sides. isGrounded() is
 * whether the last move touched below. The capsule's centre is the object's
 * position plus `centre` (rotated with the object); its height and radius
 * can change from frame to frame: the next move first pushes it out of
 * whatever it then overlaps. Object scale does not apply to the capsule.
 *
 * The mover is a collider: rays and overlaps find it, dynamic bodies bump
 * into it (it is not pushed back), triggers report it, and it collides with
 * nothing its layer does not collide with. It ignores trigger colliders
 * when moving.
 */
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace fw {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr bool hasFlag(CollisionFlags flags, CollisionFlags bit) { return (uint8_t(flags) & uint8_t(bit)) != 0; }

class CharacterMover : public Collider {
 public:
  // Moves by `delta` (world units) at once; returns what it touched.
  CollisionFlags move(Vec3 delta);

  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  // Displacement of the last move over the frame time it happened in.
  Vec3 velocity() const { return velocity_; }

  float height() const { return height_; }
  void setHeight(float height);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float offset) { stepOffset_ = offset < 0 ? 0 : offset; }
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  float skinWidth() const { return skinWidth_; }
  void setSkinWidth(float width) { skinWidth_ = width < 0.001f ? 0.001f : width; }

  // World position of the capsule's centre.
  Vec3 worldCentre() const;

  ColliderShape shape() const override;
  bool isCharacterMover() const override { return true; }

  static void describe(TypeBuilder<CharacterMover>& t) {
    t.inherit<Collider>()
        .field("height", &CharacterMover::height_)
        .field("radius", &CharacterMover::radius_)
        .field("stepOffset", &CharacterMover::stepOffset_)
        .field("slopeLimit", &CharacterMover::slopeLimit_)
        .field("skinWidth", &CharacterMover::skinWidth_);
  }

 private:
  friend class PhysicsWorld;
  float height_ = 2;
  float radius_ = 0.5f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45;
  float skinWidth_ = 0.08f;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0};
};

}  // namespace fw
