/*
 * A rigid body: makes its object and the colliders on it and below it (down
 * to the next body) move under physics.
 *
 *   auto& rb = o.addComponent<RigidBody>();
 *   rb.setMass(2);
 *   rb.addForce(o.transform().forward() * 300.0f);   // during the next step
 *   rb.addForce({0, 5, 0}, ForceMode::Impulse);      // at once
 *
 * A dynamic body writes its pose to its transform after every physics step;
 * moving its transform from code teleports it (its velocity stays). A
 * kinematic body follows its transform, pushes dynamic bodies out of its way
 * and ignores forces, impulses and velocity changes. Switching the body or
 * its object off takes it out of the physics world; its colliders then
 * become static (or belong to a body further up).
 *
 * Units: metres, kilograms, seconds; angular velocity and torque about world
 * axes in radians per second. Drag makes speed decay as e^(-drag·t).
 * A body never spins faster than maxAngularVelocity (7 rad/s unless set):
 * a small light body given a strong torque would otherwise spin thousands
 * of turns a second and be flung away by its first contact.
 *
 * Force modes, for a body of mass m over a physics step dt:
 *   Force           velocity += F / m × dt   (during the next step)
 *   Acceleration    velocity += F × dt       (during the next step)
 *   Impulse         velocity += F / m        (at once)
 *   VelocityChange  velocity += F            (at once)
 * Torques likewise, with the inertia tensor in place of the mass. Forces
 * added between two steps all act during the next one and are then gone.
 *
 * Explosion force, addExplosionForce(power, centre, radius, up, mode):
 *   d       = distance from `centre` to the nearest point of the body's
 *             bounding box (0 when the centre lies inside it)
 *   nothing happens when radius > 0 and d >= radius
 *   falloff = 1 - d / radius  (1 when radius is 0: full force at any range)
 *   origin  = centre - (0, up, 0)
 *   dir     = normalize(centre of mass - origin)  (straight up when zero)
 *   the body receives dir × power × falloff in `mode`, at its centre of
 *   mass (no torque). A positive upward modifier lowers the push's origin,
 *   so bodies are lifted as well as pushed away. Each application is traced
 *   as "explosion_force" (id, name, power, force, centre, radius).
 */
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

namespace detail {
struct BodyRecord;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radiansPerSecond);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on);

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 radiansPerSecond);

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // See the formula at the top of this file. Returns the force given (zero
  // when the body was out of reach or ignores forces).
  Vec3 addExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // A body at rest falls asleep; forces, contacts and teleports wake it.
  bool isSleeping() const;
  void sleep();
  void wakeUp();

  Vec3 worldCenterOfMass() const;
  bool inPhysicsWorld() const { return record_ != nullptr; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_);
  }

 private:
  friend struct detail::BodyRecord;
  friend class PhysicsWorld;
  void changed();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  // Kept while the body is out of the physics world.
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  detail::BodyRecord* record_ = nullptr;
};

}  // namespace fw
