/*
 * Ties a collider to the physics world: enabling adds it, disabling removes it, and record_ is set
 * while it is in. Setters report changes through shapeChanged(), which does nothing without a
 * record. The body and bounds getters may call prepare() first, so that they read a built shape.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace fw {

using detail::toFw;

Collider::~Collider() = default;

void Collider::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
  // Uses findSystem and a null test, so disabling a collider does nothing when the world has no
  // physics system.
  if (auto* physics = world().findSystem<PhysicsWorld>()) physics->remove(*this);
}

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCentre(Vec3 centre) {
  if (centre_ == centre) return;
  centre_ = centre;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (record_) world().system<PhysicsWorld>().changed(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  if (record_) {
    if (record_->needsBuild && object().inWorld()) world().system<PhysicsWorld>().impl().prepare();
    // record_ is tested again because prepare() ran since the first test.
    return record_ && record_->attached ? record_->attached->body : nullptr;
  }
  return nullptr;
}

SceneObject& Collider::bodyObject() const {
  RigidBody* rb = attachedRigidBody();
  return rb ? rb->object() : object();
}

namespace {

// The world-space box of a collider's shape; empty at the object when it has none.
void bounds(const Collider& c, detail::ColliderRecord* rec, btVector3& mn, btVector3& mx) {
  if (rec) {
    PhysicsWorld::Impl& impl = c.world().system<PhysicsWorld>().impl();
    impl.prepare();
    if (rec->shape.shape) {
      rec->shape.shape->getAabb(impl.shapeWorld(*rec), mn, mx);
      return;
    }
  }
  // Both corners meet at the object's position, giving a box of zero size.
  mn = mx = detail::toBt(c.transform().position());
}

}  // namespace

Vec3 Collider::boundsMin() const {
  btVector3 mn, mx;
  bounds(*this, record_, mn, mx);
  return toFw(mn);
}

Vec3 Collider::boundsMax() const {
  btVector3 mn, mx;
  bounds(*this, record_, mn, mx);
  return toFw(mx);
}

SceneObject* RaycastHit::bodyObject() const {
  Collider* c = collider.get();
  return c ? &c->bodyObject() : nullptr;
}

}  // namespace fw
