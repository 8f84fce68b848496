// A world with physics and helpers to build scenes of boxes, balls and floors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : scope(world), physics(world.system<PhysicsWorld>()) {}

  // One frame per fixed step, so every frame runs exactly one physics step.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(GameTime::kFixedStep);
  }

  SceneObject& floor(Vec3 top = {0, 0, 0}, Vec3 size = {40, 1, 40}, const std::string& name = "Floor") {
    SceneObject& o = world.createObject(name);
    // The argument names the top surface, so the centre goes half the height below it: top 0 with
    // height 1 puts the centre at -0.5.
    o.transform().setPosition(top - Vec3(0, size.y / 2, 0));
    o.addComponent<BoxCollider>().setSize(size);
    return o;
  }

  SceneObject& box(Vec3 at, Vec3 size = Vec3(1), const std::string& name = "Box", bool body = true) {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(size);
    // Without a body the object is a static collider that queries still find but forces cannot
    // move.
    if (body) o.addComponent<RigidBody>();
    return o;
  }

  SceneObject& ball(Vec3 at, float radius = 0.5f, const std::string& name = "Ball", bool body = true) {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<SphereCollider>().setRadius(radius);
    if (body) o.addComponent<RigidBody>();
    return o;
  }

  // Dereferences without a check, so call it only on objects that have a RigidBody.
  static RigidBody& rb(SceneObject& o) { return *o.getComponent<RigidBody>(); }

  // The order of these three members matters: the scope and the physics reference are both built
  // from the world, so it must be declared first, which also destroys it last.
  World world;
  World::Scope scope;
  PhysicsWorld& physics;
};

// Records the physics events its object receives.
class EventLog : public Component {
 public:
  // Holds enters, exits and trigger events together in order of arrival, so tests can compare
  // whole sequences.
  std::vector<std::string> lines;
  // Filled on enter only; exits add a line but no entry here, so the indices of the two vectors
  // need not match.
  std::vector<Collision> collisions;
  void onCollision(const Collision& c) override {
    lines.push_back("enter " + c.object->name());
    collisions.push_back(c);
  }
  void onCollisionExit(const Collision& c) override { lines.push_back("exit " + c.object->name()); }
  void onTriggerEnter(Collider& other) override { lines.push_back("trigger enter " + other.object().name()); }
  void onTriggerExit(Collider& other) override { lines.push_back("trigger exit " + other.object().name()); }
};

}  // namespace fw
