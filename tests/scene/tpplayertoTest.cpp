/*
 * Checks a component that puts its object back at the origin once it has fallen below y = -20,
 * first on plain objects around that limit, then on a moving physics body.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/scene/tpplayerto.h"

namespace fw {
namespace {

TEST(tpplayerto, BackToTheOriginOnlyBelowTheFloor) {
  struct Case {
    float y;
    bool moved;
  };
  // The limit itself does not count: -20.0 stays and -20.01 moves.
  const Case cases[] = {{-19.99f, false}, {-20.0f, false}, {-20.01f, true}, {-500.0f, true}, {3.0f, false}};
  for (const Case& c : cases) {
    World world(WorldOptions{.headless = true});
    World::Scope scope(world);
    SceneObject& o = world.createObject("Faller");
    o.transform().setPosition({4, c.y, -2});
    o.transform().setEulerAngles({0, 30, 0});
    o.addComponent<tpplayerto>();
    world.step(0.001);
    const Vec3 p = o.transform().position();
    if (c.moved) {
      EXPECT_EQ(p, Vec3(0)) << c.y;
    } else {
      EXPECT_EQ(p, Vec3(4, c.y, -2)) << c.y;
    }
    // Only the position is reset; the rotation survives.
    EXPECT_NEAR(o.transform().eulerAngles().y, 30, 1e-3) << c.y;
  }
}

TEST(tpplayerto, AFallingBodyKeepsItsSpeed) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  SceneObject& o = world.createObject("Faller");
  // Starts 0.1 above the limit at 15 m/s downwards, so it passes the limit within the few steps
  // below.
  o.transform().setPosition({0, -19.9f, 0});
  o.addComponent<SphereCollider>();
  RigidBody& body = o.addComponent<RigidBody>();
  o.addComponent<tpplayerto>();
  body.setVelocity({1, -15, 0});
  for (int i = 0; i < 3; ++i) world.step(GameTime::kFixedStep);
  // A height above -1 shows that the jump happened, and the speed shows that it did not stop the
  // body.
  EXPECT_GT(o.transform().position().y, -1);
  EXPECT_LT(body.velocity().y, -14);
}

}  // namespace
}  // namespace fw
