#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, FallingBodiesLandOnTheFloorAndComeToRest) {
  floor();
  SceneObject& crate = box({0, 5, 0});
  SceneObject& marble = ball({3, 8, 0}, 0.25f);
  frames(200);
  // The floor's top is at y = 0, so a resting centre sits at half the box's height, 0.5, and the
  // marble's at its radius, 0.25.
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(marble.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(crate.transform().position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(rb(crate).velocity()), 0.05f);
}

TEST_F(BodyTest, FreeFallFollowsGravityStepByStep) {
  SceneObject& b = ball({0, 100, 0});
  frames(50);  // one second
  // Semi-implicit Euler over 50 steps of 0.02 s: v = g t, y = y0 - g dt² n(n+1)/2.
  EXPECT_NEAR(rb(b).velocity().y, -9.81f, 1e-3f);
  // With n = 50 the drop is 9.81 * 0.0004 * 1275 = 5.003 m. The exact formula g t² / 2 would give
  // 4.905 m, so the tolerance of 1 mm pins down the integration order.
  EXPECT_NEAR(b.transform().position().y, 100 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);

  // Gravity is changed in mid-fall: the body keeps its -9.81 m/s and covers 1.962 m in the next
  // 0.2 s.
  physics.setGravity({0, 0, 0});
  const float y = b.transform().position().y;
  frames(10);
  EXPECT_NEAR(b.transform().position().y, y - 9.81f * 0.2f, 1e-3f) << "no gravity: keeps its speed";
}

TEST_F(BodyTest, ForcesImpulsesAndVelocityChangesMoveAsDocumented) {
  physics.setGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // mass 2, a push of 10 along x, one step
  };
  // The expected speeds are 0.1, 0.2, 5 and 10. The two modes that act over a step are multiplied
  // by 0.02, and only Force and Impulse are divided by the mass of 2.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SceneObject& o = ball({0, 0, 0}, 0.5f, "Ball");
    rb(o).setMass(2);
    rb(o).addForce({10, 0, 0}, c.mode);
    frames(1);
    EXPECT_NEAR(rb(o).velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
    // A force lasts one step only.
    frames(3);
    EXPECT_NEAR(rb(o).velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
    // The next case puts its ball at the same point, so this one has to be gone or the two would
    // push each other apart.
    world.destroy(o);
    frames(1);
  }
}

TEST_F(BodyTest, ImpulsesActAtOnceForcesOnTheNextStep) {
  physics.setGravity({0, 0, 0});
  SceneObject& o = ball({0, 0, 0});
  rb(o).addForce({0, 0, 3}, ForceMode::Impulse);
  // Read with no step in between, which is what separates an impulse from a force.
  EXPECT_FLOAT_EQ(rb(o).velocity().z, 3);
  rb(o).addForce({0, 0, 50});
  EXPECT_FLOAT_EQ(rb(o).velocity().z, 3) << "a force waits for the step";
  frames(1);
  EXPECT_NEAR(rb(o).velocity().z, 3 + 50 * 0.02f, 1e-4f);
}

TEST_F(BodyTest, TorqueModesSpinTheBody) {
  physics.setGravity({0, 0, 0});
  SceneObject& o = ball({0, 0, 0});
  // Without this the spin would decay during the step and miss the tight tolerances below.
  rb(o).setAngularDrag(0);
  rb(o).addTorque({0, 2, 0}, ForceMode::VelocityChange);
  frames(1);
  EXPECT_NEAR(rb(o).angularVelocity().y, 2, 1e-4f);
  // Solid sphere of mass 1, radius 0.5: I = 0.4 m r² = 0.1.
  rb(o).addTorque({0, 0.1f, 0}, ForceMode::Impulse);
  // The impulse adds 0.1 / 0.1 = 1 rad/s to the 2 already there, again before any step is taken.
  EXPECT_NEAR(rb(o).angularVelocity().y, 3, 1e-3f);
}

// A lighter-sized body (50 g, a few cm) given a strong push of torque: the
// spin stays at the limit, and its first landing does not fling it away.
TEST_F(BodyTest, SpinIsCappedSoSmallBodiesLandQuietly) {
  floor();
  SceneObject& o = box({0, 0.3f, 0}, {0.028f, 0.09f, 0.016f});
  rb(o).setMass(0.05f);
  // Over one step this torque on such a small inertia, around 0.000035 about the x axis, would
  // give thousands of radians per second if nothing limited it.
  rb(o).addTorque(Vec3(10), ForceMode::Force);
  frames(1);
  EXPECT_LE(glm::length(rb(o).angularVelocity()), rb(o).maxAngularVelocity() + 1e-3f);
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    frames(1);
    // The peak is tracked over every frame because a body flung up could be back on the floor by
    // the end. It starts at 0.3, so 0.35 leaves room for only a slight rise.
    highest = std::max(highest, o.transform().position().y);
  }
  EXPECT_LT(highest, 0.35f);
  EXPECT_LT(o.transform().position().y, 0.1f);

  // With the limit raised to 50, a spin of 40 fits below it and has to survive the step.
  rb(o).setMaxAngularVelocity(50);
  rb(o).setAngularVelocity({0, 40, 0});
  frames(1);
  EXPECT_GT(glm::length(rb(o).angularVelocity()), 7.5f);
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesFollowsItsTransformAndPushesOthers) {
  physics.setGravity({0, 0, 0});
  SceneObject& paddle = box({0, 0, 0}, {1, 1, 1}, "Paddle");
  // Set before the pushes, so that the impulse, the force and the explosion all meet a kinematic
  // body.
  rb(paddle).setKinematic(true);
  rb(paddle).addForce({100, 0, 0}, ForceMode::Impulse);
  rb(paddle).addForce({100, 0, 0});
  rb(paddle).addExplosionForce(1000, {-1, 0, 0}, 5);
  frames(5);
  EXPECT_EQ(paddle.transform().position(), Vec3(0, 0, 0));

  SceneObject& puck = ball({2, 0, 0}, 0.5f, "Puck");
  for (int i = 1; i <= 30; ++i) {
    // The paddle advances 0.05 m a frame, or 2.5 m/s. Its front face touches the puck's near side
    // at x = 1.5 when its centre is at 1.0, on the twentieth pass.
    paddle.transform().setPosition({0.05f * float(i), 0, 0});
    frames(1);
  }
  EXPECT_NEAR(paddle.transform().position().x, 1.5f, 1e-5f) << "follows its transform";
  // At the end the paddle's face is at x = 2.0, so a puck of radius 0.5 must be near 2.5 or
  // beyond; 2.4 allows for some overlap.
  EXPECT_GT(puck.transform().position().x, 2.4f) << "pushed out of the way";
  EXPECT_GT(rb(puck).velocity().x, 0.5f);
}

TEST_F(BodyTest, MovingADynamicBodyFromCodeTeleportsItAndKeepsItsVelocity) {
  physics.setGravity({0, 0, 0});
  SceneObject& o = ball({0, 0, 0});
  rb(o).setVelocity({1, 0, 0});
  frames(1);
  o.transform().setPosition({10, 5, 0});
  frames(1);
  // The step starts from the new place and adds 1 m/s * 0.02 s, giving 10.02. A body that ignored
  // the move would be near 0.04.
  EXPECT_NEAR(o.transform().position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(o.transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(rb(o).velocity().x, 1, 1e-5f);
}

TEST_F(BodyTest, SwitchingBodiesAndCollidersOffTakesThemOutOfTheWorld) {
  floor();
  SceneObject& o = box({0, 3, 0});
  frames(1);
  EXPECT_EQ(physics.bodyCount(), 1u);
  o.setActive(false);
  // Checked without a frame in between: the body leaves the world as soon as its object is
  // switched off.
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.colliderCount(), 1u) << "the floor stays";
  const Vec3 at = o.transform().position();
  frames(20);
  EXPECT_EQ(o.transform().position(), at) << "an object switched off does not fall";
  o.setActive(true);
  frames(100);
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);

  // Without its body the collider turns static and stays where it is.
  rb(o).setEnabled(false);
  SceneObject& dropped = ball({0, 3, 0}, 0.25f, "Dropped");
  frames(100);
  // The box's top is at y = 1, and the ball's radius of 0.25 puts its centre at 1.25.
  EXPECT_NEAR(dropped.transform().position().y, 1.25f, 0.03f) << "lands on the now static box";
  // The ball is lying on this collider, so it must start to fall again when its support goes away.
  o.getComponent<BoxCollider>()->setEnabled(false);
  frames(100);
  EXPECT_NEAR(dropped.transform().position().y, 0.25f, 0.03f) << "falls through once the box collider is off";
}

TEST_F(BodyTest, ChildCollidersBelongToTheNearestBodyAbove) {
  floor();
  SceneObject& dumbbell = world.createObject("Dumbbell");
  dumbbell.transform().setPosition({0, 3, 0});
  // The body comes before any collider exists, so the child spheres added below have to join it
  // afterwards.
  dumbbell.addComponent<RigidBody>();
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& end = world.createObject("End", &dumbbell);
    end.transform().setLocalPosition({side, 0, 0});
    end.addComponent<SphereCollider>().setRadius(0.5f);
  }
  EXPECT_EQ(dumbbell.transform().child(0).object().getComponent<SphereCollider>()->attachedRigidBody(), &rb(dumbbell));
  frames(150);
  // Both ends rest on the floor: the body landed level on its two spheres.
  EXPECT_NEAR(dumbbell.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb(dumbbell).worldCenterOfMass().x, dumbbell.transform().position().x, 1e-3f);
  EXPECT_EQ(physics.bodyCount(), 1u);

  // A body with colliders only off-centre has its centre of mass among them.
  SceneObject& lopsided = world.createObject("Lopsided");
  lopsided.transform().setPosition({10, 5, 0});
  lopsided.addComponent<RigidBody>();
  SceneObject& weight = world.createObject("Weight", &lopsided);
  weight.transform().setLocalPosition({2, 0, 0});
  weight.addComponent<BoxCollider>();
  frames(1);
  // The body's object is at x = 10 and its only collider is 2 further on. Just x is compared,
  // since the body has begun to fall.
  EXPECT_NEAR(rb(lopsided).worldCenterOfMass().x, 12, 1e-3f);
}

TEST_F(BodyTest, GravitySwitchDragAndSleep) {
  SceneObject& floating = ball({0, 10, 0});
  rb(floating).setUseGravity(false);
  SceneObject& dragged = ball({5, 10, 0});
  rb(dragged).setUseGravity(false);
  rb(dragged).setDrag(1);
  rb(dragged).setVelocity({4, 0, 0});
  frames(50);
  EXPECT_NEAR(floating.transform().position().y, 10, 1e-5f);
  // After 1 s the expected speed is about 1.47. Decay in 50 separate steps comes out slightly
  // different, hence the wide tolerance.
  EXPECT_NEAR(rb(dragged).velocity().x, 4 * std::exp(-1.0f), 0.05f) << "drag decays speed as e^(-drag t)";

  floor();
  SceneObject& resting = box({0, 0.6f, 3});
  // Six seconds leave the box time to land and then lie still long enough to fall asleep.
  frames(300);
  EXPECT_TRUE(rb(resting).isSleeping());
  // The impulse has to wake the body by itself, as no step runs before the next check.
  rb(resting).addForce({0, 5, 0}, ForceMode::Impulse);
  EXPECT_FALSE(rb(resting).isSleeping()) << "a push wakes it";
}

TEST_F(BodyTest, BodiesLandOnMeshesAndTerrain) {
  // A terrain 20 x 20 rising gently toward +x.
  SceneObject& ground = world.createObject("Ground");
  // The terrain extends from its object's position toward +x and +z, so this offset centres the 20
  // by 20 area on the origin.
  ground.transform().setPosition({-10, 0, -10});
  std::vector<float> heights(21 * 21);
  for (int z = 0; z < 21; ++z) {
    // Samples are stored row by row along x. Each row runs from 0 to 1 in steps of 0.05, and all
    // rows are alike, so the height does not change with z.
    for (int x = 0; x < 21; ++x) heights[size_t(z * 21 + x)] = 0.05f * float(x);
  }
  auto& terrain = ground.addComponent<TerrainCollider>();
  terrain.setHeights(21, 21, heights, {20, 2, 20});

  SceneObject& crate = box({2, 5, 3}, Vec3(1), "Crate");
  SceneObject& pellet = box({-3, 3, -4}, Vec3(0.1f), "Pellet");
  // At 40 m/s it moves 0.8 m per step, eight times its own size, so it could be above the surface
  // in one step and below it in the next.
  rb(pellet).setVelocity({0, -40, 0});  // a small fast body
  frames(150);
  const Vec3 c = crate.transform().position();
  // The height is looked up where the crate stopped, because it may have slid along the slope.
  EXPECT_NEAR(c.y, terrain.heightAt(c) + 0.5f, 0.03f) << "rests on the slope";
  const Vec3 p = pellet.transform().position();
  EXPECT_NEAR(p.y, terrain.heightAt(p) + 0.05f, 0.03f) << "did not pass through";

  // A static triangle mesh ramp and a convex mesh body on it.
  SceneObject& slab = world.createObject("Slab");
  slab.transform().setPosition({30, 0, 0});
  // Two triangles form a flat square at y = 1, wound so that their normals point up toward the
  // falling body.
  slab.addComponent<MeshCollider>().setMesh({{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}}, {0, 2, 1, 0, 3, 2});
  SceneObject& pebble = world.createObject("Pebble");
  pebble.transform().setPosition({30, 4, 0});
  auto& hull = pebble.addComponent<MeshCollider>();
  hull.setConvex(true);
  // The eight corners of a unit cube are enough for a convex shape; the index list stays empty.
  hull.setMesh({{-0.5f, -0.5f, -0.5f},
                {0.5f, -0.5f, -0.5f},
                {0.5f, -0.5f, 0.5f},
                {-0.5f, -0.5f, 0.5f},
                {-0.5f, 0.5f, -0.5f},
                {0.5f, 0.5f, -0.5f},
                {0.5f, 0.5f, 0.5f},
                {-0.5f, 0.5f, 0.5f}},
               {});
  pebble.addComponent<RigidBody>();
  frames(150);
  // The surface at 1 plus half the cube's height gives 1.5.
  EXPECT_NEAR(pebble.transform().position().y, 1.5f, 0.05f);
}

TEST_F(BodyTest, ContentFilesSetBodyAndColliderFields) {
  world.content().templateFromText("Crate", R"({
    "objects": [{
      "name": "Crate", "layer": "Target",
      "components": [
        {"type": "RigidBody", "mass": 4, "drag": 0.5, "angularDrag": 0.2, "useGravity": false, "isKinematic": false},
        {"type": "BoxCollider", "size": [2, 1, 3], "centre": [0, 0.5, 0], "isTrigger": false}
      ],
      "children": [{"name": "Handle", "components": [{"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]}]
    }]
  })");
  SceneObject& crate = world.instantiate("Crate", Vec3(0, 2, 0));
  RigidBody& body = rb(crate);
  EXPECT_FLOAT_EQ(body.mass(), 4);
  EXPECT_FALSE(body.useGravity());
  const auto* c = crate.getComponent<BoxCollider>();
  EXPECT_EQ(c->size(), Vec3(2, 1, 3));
  EXPECT_EQ(c->centre(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(crate.layer(), world.layers().layer("Target"));
  // Object at y = 2, plus the centre offset of 0.5, plus half the height of 1, gives a top edge at
  // 3. This checks size, centre and spawn position together.
  EXPECT_NEAR(c->boundsMax().y, 3, 1e-4f);
  EXPECT_TRUE(crate.transform().child(0).object().getComponent<SphereCollider>()->isTrigger());
  frames(10);
  // A further check that useGravity reached the simulation: with gravity on, the crate would have
  // dropped about 0.2 m by now.
  EXPECT_NEAR(crate.transform().position().y, 2, 1e-5f);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST_F(BodyTest, CatchUpStepsPerFrameAreCapped) {
  SceneObject& b = ball({0, 100, 0});
  world.setTimeScale(10);
  world.step(0.1);  // a second of game time: fifty steps owed
  EXPECT_EQ(physics.stepsThisFrame(), physics.maxStepsPerFrame());
  // The total equals this frame's count because no step was taken before it.
  EXPECT_EQ(physics.stepCount(), uint64_t(physics.maxStepsPerFrame()));
  physics.setMaxStepsPerFrame(2);
  world.step(0.1);
  EXPECT_EQ(physics.stepsThisFrame(), 2);
  world.setTimeScale(1);
  // At normal speed 0.02 s owes exactly one step. Any backlog from the two capped frames would
  // show here as a second one.
  world.step(0.02);
  EXPECT_EQ(physics.stepsThisFrame(), 1) << "the time beyond the cap was dropped, not carried over";
  // Falling less than 1 m means at most 22 steps ran in all: 9.81 * 0.0004 * 22 * 23 / 2 = 0.99.
  EXPECT_GT(b.transform().position().y, 99);
}

}  // namespace
}  // namespace fw
