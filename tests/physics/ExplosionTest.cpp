/*
 * Checks how an explosion pushes rigid bodies: how the push shrinks with distance, how the upward
 * modifier tilts it, which bodies get it and what the event trace records. Some tests call
 * addExplosionForce on one body with a velocity-changing mode and read the velocity at once.
 * Others go through explode, which finds colliders with a sphere query and pushes the body beside
 * each one.
 */
#include <gtest/gtest.h>

#include "engine/core/EventTrace.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

class ExplosionTest : public PhysicsFixture {
 protected:
  // With gravity off, any velocity a test reads comes from the explosion alone.
  ExplosionTest() { physics.setGravity({0, 0, 0}); }

  // What the firecrackers do: every collider in the sphere whose own object
  // has a body gets the explosion force, once per collider.
  void explode(Vec3 centre, float radius, float power, float up = 3.0f) {
    // The query lists colliders, not bodies, so an object with two colliders in reach comes up
    // twice and is pushed twice.
    for (Collider* c : physics.overlapSphere(centre, radius)) {
      if (RigidBody* body = c->getComponent<RigidBody>()) body->addExplosionForce(power, centre, radius, up);
    }
  }
};

TEST_F(ExplosionTest, FallsOffLinearlyToNothingAtTheRadius) {
  struct Case {
    float gap;      // from the centre to the near face of a unit box
    float falloff;  // expected share of the power
  };
  // The falloff is 1 - gap / 4, held at zero from the radius outwards: gap 3.9 leaves 0.025, and
  // gap 6 leaves 0 rather than a pull.
  const Case cases[] = {{0, 1}, {1, 0.75f}, {2, 0.5f}, {3.9f, 0.025f}, {4, 0}, {6, 0}};
  for (const Case& c : cases) {
    // Half the unit box is added to the gap, so the near face, not the centre, lies at that
    // distance.
    SceneObject& o = box({c.gap + 0.5f, 0, 0});
    const Vec3 f = rb(o).addExplosionForce(100, {0, 0, 0}, 4, 0, ForceMode::Impulse);
    EXPECT_NEAR(glm::length(f), 100 * c.falloff, 1e-3f) << "gap " << c.gap;
    EXPECT_NEAR(rb(o).velocity().x, 100 * c.falloff, 1e-3f) << "gap " << c.gap;
    EXPECT_NEAR(rb(o).velocity().y, 0, 1e-4f);
    world.destroy(o);
    frames(1);
  }
}

TEST_F(ExplosionTest, RadiusZeroPushesWithFullForceAtAnyRange) {
  SceneObject& far = box({100, 0, 0});
  // A radius of 0 turns the falloff off instead of reaching nothing.
  rb(far).addExplosionForce(10, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
  EXPECT_NEAR(rb(far).velocity().x, 10, 1e-4f);
}

TEST_F(ExplosionTest, UpwardModifierLowersTheOriginSoBodiesLift) {
  SceneObject& o = box({3, 0, 0});
  rb(o).addExplosionForce(10, {0, 0, 0}, 10, 3, ForceMode::VelocityChange);
  const Vec3 v = rb(o).velocity();
  // Origin (0, -3, 0) → body centre (3, 0, 0): 45 degrees up; falloff 1 - 2.5 / 10.
  EXPECT_NEAR(v.x, v.y, 1e-4f);
  EXPECT_NEAR(glm::length(v), 10 * 0.75f, 1e-4f);
}

TEST_F(ExplosionTest, PushesEveryBodyInReachOnceForEachOfItsCollidersAndNothingOutside) {
  SceneObject& single = box({2, 0, 0}, Vec3(1), "Single");
  SceneObject& twin = box({0, 0, 2}, Vec3(1), "Twin");
  // Same radius as the box's half size, so both colliders start 1.5 from the centre and earn equal
  // pushes.
  twin.addComponent<SphereCollider>().setRadius(0.5f);  // a second collider on the same object
  // Its near face is 5.5 from the centre, beyond the radius of 4.
  SceneObject& outside = box({0, 0, -6}, Vec3(1), "Outside");
  SceneObject& childOnly = world.createObject("ChildOnly");
  childOnly.transform().setPosition({-2, 0, 0});
  childOnly.addComponent<RigidBody>();
  world.createObject("Part", &childOnly).addComponent<BoxCollider>();  // collider without a body of its own

  explode({0, 0, 0}, 4, 50);
  // The force becomes velocity only when a physics step runs.
  frames(1);
  const float once = glm::length(rb(single).velocity());
  EXPECT_GT(once, 0.1f);
  EXPECT_GT(rb(single).velocity().x, 0) << "away from the centre";
  EXPECT_NEAR(glm::length(rb(twin).velocity()), 2 * once, 1e-3f) << "two colliders, two pushes";
  EXPECT_GT(rb(twin).velocity().z, 0);
  EXPECT_EQ(rb(outside).velocity(), Vec3(0));
  EXPECT_EQ(rb(childOnly).velocity(), Vec3(0)) << "its collider's own object has no body";
}

TEST_F(ExplosionTest, EachApplicationIsTraced) {
  std::vector<EventTrace::Fields> lines;
  world.trace().addListener([&](const EventTrace::Fields& l) {
    if (l["ev"] == "explosion_force") lines.push_back(l);
  });
  SceneObject& near = box({1.5f, 0, 0}, Vec3(1), "Near");
  box({20, 0, 0}, Vec3(1), "Far");
  explode({0, 0, 0}, 5, 80);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["id"], near.id());
  EXPECT_EQ(lines[0]["name"], "Near");
  EXPECT_EQ(lines[0]["power"], 80.0);
  EXPECT_EQ(lines[0]["radius"], 5.0);
  // Near's face is 1 from the centre, so the traced force is 80 * 0.8 = 64; Far's is at 19.5 and
  // leaves no line.
  EXPECT_NEAR(lines[0]["force"].get<double>(), 80 * (1 - 1.0 / 5), 1e-3);
  EXPECT_EQ(lines[0]["centre"], EventTrace::Fields::array({0.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace fw
