/*
 * Passes settings, velocities and forces on to a Bullet body, which is reached through record_.
 * Calls that act on motion go through live(), which has a pending Bullet body built first, while
 * getters read the record as it stands and fall back to stored values. Mass, gravity and kinematic
 * changes are reported to PhysicsWorld through changed(); damping and velocities are written
 * straight to the Bullet body.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EventTrace.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace fw {

FW_REGISTER_TYPE(RigidBody);

using detail::toBt;
using detail::toFw;

namespace {

// The Bullet body of a body in the world, built if it is pending.
btRigidBody* live(detail::BodyRecord* rec, World& world) {
  // No record means the body is out of the physics world. Callers then keep the value in a field
  // or do nothing.
  if (!rec) return nullptr;
  if (!rec->rb) world.system<PhysicsWorld>().impl().prepare();
  return rec->rb.get();
}

}  // namespace

RigidBody::~RigidBody() = default;

void RigidBody::onEnable() { world().system<PhysicsWorld>().add(*this); }

void RigidBody::onDisable() {
  // findSystem() may return null, and then there is no physics world to leave.
  if (auto* physics = world().findSystem<PhysicsWorld>()) physics->remove(*this);
}

void RigidBody::changed() {
  // Without a record the new value simply stays in its field.
  if (record_) world().system<PhysicsWorld>().changed(*this);
}

void RigidBody::setMass(float mass) {
  // Bullet treats mass 0 as static, so setMass(0) stores 1e-7 instead.
  mass_ = std::max(mass, 1e-7f);
  changed();
}

void RigidBody::setDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (btRigidBody* rb = live(record_, world())) {
    // Bullet multiplies velocity by (1 - damping)^dt, so 1 - e^(-drag) gives the decay
    // e^(-drag·t). A drag of 1 becomes a damping of about 0.632, leaving 36.8% of the speed after
    // one second. setDamping() sets both values, so the angular one is handed back unchanged.
    rb->setDamping(std::clamp(1.0f - std::exp(-drag_), 0.0f, 1.0f), rb->getAngularDamping());
  }
}

void RigidBody::setAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (btRigidBody* rb = live(record_, world())) {
    rb->setDamping(rb->getLinearDamping(), std::clamp(1.0f - std::exp(-angularDrag_), 0.0f, 1.0f));
  }
}

void RigidBody::setMaxAngularVelocity(float radiansPerSecond) {
  // Only the field changes here: there is no changed() call and no write to the Bullet body.
  maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

void RigidBody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  changed();
}

void RigidBody::setKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  changed();
}

Vec3 RigidBody::velocity() const {
  // Does not go through live(), so reading never builds a pending body; such a body answers with
  // velocity_.
  const btRigidBody* rb = record_ ? record_->rb.get() : nullptr;
  return rb ? toFw(rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  if (btRigidBody* rb = live(record_, world())) {
    if (rb->isKinematicObject()) return;
    rb->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a Bullet body, and a sleeping one is not moved by the step.
    rb->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 RigidBody::angularVelocity() const {
  const btRigidBody* rb = record_ ? record_->rb.get() : nullptr;
  return rb ? toFw(rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 radiansPerSecond) {
  if (btRigidBody* rb = live(record_, world())) {
    if (rb->isKinematicObject()) return;
    rb->setAngularVelocity(toBt(radiansPerSecond));
    rb->activate(true);
  } else {
    angularVelocity_ = radiansPerSecond;
  }
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  btRigidBody* rb = live(record_, world());
  // Bullet marks static bodies with an inverse mass of 0, which would also divide by zero below.
  if (!rb || rb->isKinematicObject() || rb->getInvMass() == 0) return;
  const btVector3 f = toBt(force);
  // Bullet only takes forces and impulses, so the two modes that ignore mass are multiplied by it
  // and Bullet divides it out again. A VelocityChange of 3 on a 2 kg body is an impulse of 6, and
  // 6 / 2 = 3.
  const float mass = 1.0f / rb->getInvMass();
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass); break;
  }
  rb->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* rb = live(record_, world());
  if (!rb || rb->isKinematicObject() || rb->getInvMass() == 0) return;
  const btVector3 f = toBt(force);
  // Bullet expects the point relative to the centre of mass, in world axes. A force that points
  // along this arm causes no spin.
  const btVector3 arm = toBt(worldPoint) - rb->getCenterOfMassPosition();
  const float mass = 1.0f / rb->getInvMass();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, arm); break;
    case ForceMode::Acceleration: rb->applyForce(f * mass, arm); break;
    case ForceMode::Impulse: rb->applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass, arm); break;
  }
  rb->activate(true);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* rb = live(record_, world());
  if (!rb || rb->isKinematicObject() || rb->getInvMass() == 0) return;
  const btVector3 t = toBt(torque);
  // The world inertia tensor turns accelerations into torques.
  const btMatrix3x3 inverseInertia = rb->getInvInertiaTensorWorld();
  // Gets the inertia tensor by inverting the inverse that Bullet keeps. When the determinant is
  // close to zero, as with an axis that cannot turn, there is no usable inverse and the torque
  // becomes zero.
  const auto inertiaTimes = [&](const btVector3& v) {
    const btScalar det = inverseInertia.determinant();
    return std::fabs(det) > 1e-12f ? inverseInertia.inverse() * v : btVector3(0, 0, 0);
  };
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertiaTimes(t)); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    // Adds to the spin directly, so no inertia is needed.
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t); break;
  }
  rb->activate(true);
}

Vec3 RigidBody::addExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  btRigidBody* rb = live(record_, world());
  if (!rb || rb->isKinematicObject() || rb->getInvMass() == 0) return Vec3(0);
  btVector3 mn, mx;
  rb->getCollisionShape()->getAabb(rb->getWorldTransform(), mn, mx);
  const detail::BodyRecord& rec = *record_;
  // A body without parts has no extent to measure, so its box shrinks to the centre of mass.
  if (rec.parts.empty()) mn = mx = rb->getCenterOfMassPosition();
  // Clamping the centre to the box gives the box's nearest point, or the centre itself when it
  // lies inside. With power 100, radius 10 and a distance of 4, the falloff is 0.6 and the force
  // 60.
  const Vec3 nearest = glm::clamp(centre, toFw(mn), toFw(mx));
  const float d = glm::length(nearest - centre);
  if (radius > 0 && d >= radius) return Vec3(0);
  const float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
  const Vec3 origin = centre - Vec3(0, upwardsModifier, 0);
  Vec3 dir = toFw(rb->getCenterOfMassPosition()) - origin;
  const float len = glm::length(dir);
  // Dividing by a length near zero would give an unusable direction.
  dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
  const Vec3 force = dir * (power * falloff);
  addForce(force, mode);
  EventTrace& trace = world().trace();
  if (trace.enabled()) {
    trace.emit("explosion_force", {{"id", object().id()},
                                   {"name", object().name()},
                                   {"power", power},
                                   {"force", glm::length(force)},
                                   {"centre", {centre.x, centre.y, centre.z}},
                                   {"radius", radius}});
  }
  return force;
}

bool RigidBody::isSleeping() const {
  const btRigidBody* rb = record_ ? record_->rb.get() : nullptr;
  // A pending body, or one out of the world, counts as awake.
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
  btRigidBody* rb = live(record_, world());
  if (!rb || rb->isKinematicObject()) return;
  // Velocities are cleared first, or the body would carry on with its old motion once woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  if (btRigidBody* rb = live(record_, world())) rb->activate(true);
}

Vec3 RigidBody::worldCenterOfMass() const {
  const btRigidBody* rb = record_ ? record_->rb.get() : nullptr;
  if (rb) return toFw(rb->getCenterOfMassPosition());
  const Vec3 com = record_ ? record_->comLocal : Vec3(0);
  // Without a Bullet body the centre is worked out from the transform; with no record either, it
  // is the object's position.
  return transform().position() + transform().rotation() * com;
}

}  // namespace fw
