/*
 * Checks how euler angles, parent links and scale combine into the placement of an object. The
 * convention tests work on bare quaternions, and the rest build a small World and read the results
 * back through Transform. Expected values are worked out by hand, so a changed sign, axis or
 * multiplication order shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerConvention, AxesFollowTheLeftHandedConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 right;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},              // yaw right
      {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {1, 0, 0}},  // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},               // roll
  };
  for (const Case& c : cases) {
    const Quat q = eulerToRotation(c.euler);
    expectNear(q * kVecForward, c.forward);
    expectNear(q * kVecRight, c.right);
  }
}

TEST(EulerConvention, RoundTripsIntoZeroTo360) {
  // The pitches stay within 90 degrees of level (350 is -10), because past straight up or down a
  // second set of angles describes the same rotation and the round trip could return that one.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 181, 5), Vec3(80, 270, 359)}) {
    expectNear(rotationToEuler(eulerToRotation(e)), e, 1e-2f);
  }
  expectNear(rotationToEuler(eulerToRotation({-10, -90, 0})), {350, 270, 0}, 1e-2f);
}

TEST(TransformTest, WorldPlacementFollowsTheParentChain) {
  World world;
  SceneObject& parent = world.createObject("p");
  SceneObject& child = world.createObject("c", &parent);
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  child.transform().setLocalPosition({0, 0, 1});
  // Scale first, then rotation, then translation: (0,0,1) doubles to (0,0,2), the 90 degree yaw
  // turns it to (2,0,0), and the parent's position brings it to (12,0,0).
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(child.transform().forward(), {1, 0, 0});
  child.transform().setPosition({10, 5, 0});
  // The inverse path: the world offset (0,5,0) lies on the yaw axis, so only the scale of 2
  // changes it.
  expectNear(child.transform().localPosition(), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentingKeepsOrResetsTheWorldPlacement) {
  World world;
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b");
  SceneObject& item = world.createObject("item");
  a.transform().setPosition({5, 0, 0});
  item.transform().setPosition({1, 1, 1});

  item.transform().setParent(&a.transform(), true);
  expectNear(item.transform().position(), {1, 1, 1});
  expectNear(item.transform().localPosition(), {-4, 1, 1});

  b.transform().setPosition({0, 10, 0});
  // With false the local values stay and the world position follows: (0,10,0) + (-4,1,1).
  item.transform().setParent(&b.transform(), false);
  expectNear(item.transform().localPosition(), {-4, 1, 1});
  expectNear(item.transform().position(), {-4, 11, 1});

  EXPECT_FALSE(b.transform().setParent(&item.transform())) << "no cycles";
}

TEST(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
  World world;
  SceneObject& o = world.createObject("o");
  o.transform().setPosition({0, 0, 0});
  o.transform().lookAt({10, 0, 10});
  expectNear(o.transform().forward(), glm::normalize(Vec3(1, 0, 1)));
  expectNear(o.transform().up(), {0, 1, 0});
  o.transform().lookAt({0, 10, 0.0001f});  // straight up does not break
  // Looking almost along the up axis can degenerate into NaN, which fails this length check.
  EXPECT_NEAR(glm::length(o.transform().forward()), 1.0f, 1e-4f);
}

TEST(TransformTest, FindsDescendantsByPath) {
  World world;
  SceneObject& root = world.createObject("Player");
  SceneObject& head = world.createObject("Head", &root);
  SceneObject& cam = world.createObject("Camera", &head);
  EXPECT_EQ(root.transform().find("Head/Camera"), &cam.transform());
  EXPECT_EQ(root.transform().find("Head/Nope"), nullptr);
}

}  // namespace
}  // namespace fw
