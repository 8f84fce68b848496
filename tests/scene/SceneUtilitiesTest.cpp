/*
 * Steps small headless worlds to check three scene components: one that moves its object, one that
 * turns it towards a target, and one that keeps the screen awake.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ScreenSleep.h"
#include "game/scene/CameraLookAt.h"
#include "game/scene/MoveX.h"
#include "game/scene/WakeLock.h"

namespace fw {
namespace {

TEST(MoveX, FollowsItsOwnXAxisByGameTime) {
  struct Case {
    float speed;
    double timeScale;
    Vec3 end;  // after 1 s, turned 90° about y: its own x is the world's -z
  };
  // Backwards, standing still and paused time are covered too: with a time scale of 0, a speed of
  // 2 moves nothing.
  const Case cases[] = {{2, 1, {0, 0, -2}}, {-2, 1, {0, 0, 2}}, {0, 1, {0, 0, 0}}, {2, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    World world(WorldOptions{.headless = true});
    World::Scope scope(world);
    world.setTimeScale(c.timeScale);
    SceneObject& o = world.createObject("Mover");
    o.transform().setEulerAngles({0, 90, 0});
    o.addComponent<MoveX>().speed = c.speed;
    // Ten steps of 0.1 s make the one second the expected ends are given for.
    for (int i = 0; i < 10; ++i) world.step(0.1);
    const Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, c.end.x, 1e-3) << c.speed << " at " << c.timeScale;
    EXPECT_NEAR(p.z, c.end.z, 1e-3) << c.speed << " at " << c.timeScale;
  }
}

TEST(CameraLookAt, FacesItsTargetAndWaitsWithoutOne) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  SceneObject& cam = world.createObject("Cam");
  SceneObject& target = world.createObject("Target");
  target.transform().setPosition({10, 0, 0});
  CameraLookAt& look = cam.addComponent<CameraLookAt>();
  // Without a target the rotation stays as it was.
  world.step(0.02);
  EXPECT_NEAR(cam.transform().eulerAngles().y, 0, 1e-3);
  look.target = &target;
  world.step(0.02);
  const Vec3 f = cam.transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-4);
  EXPECT_NEAR(f.z, 0, 1e-4);
  // Losing the target must neither fail nor turn the camera back: it keeps its last direction.
  world.destroy(target);
  world.step(0.02);
  world.step(0.02);
  EXPECT_NEAR(cam.transform().forward().x, 1, 1e-4);
}

TEST(WakeLock, KeepsTheScreenAwakeFromItsFirstFrameOn) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  SceneObject& o = world.createObject("Lock");
  o.addComponent<WakeLock>();
  EXPECT_FALSE(screenKeptAwake(world));
  world.step(0.02);
  EXPECT_TRUE(screenKeptAwake(world));
  world.destroy(o);
  world.step(0.02);
  // Destroying the component's object does not let the screen sleep again.
  EXPECT_TRUE(screenKeptAwake(world));
}

}  // namespace
}  // namespace fw
