// The arm solver and the outline highlight the pick-up switches.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "packages/ik/TwoBoneIK.h"
#include "packages/outline/Outline.h"

namespace fw {
namespace {

// Checks two components in one bare world that has no peers or network. The fixture holds the
// world's scope open for the whole test, so test bodies create objects without entering it
// themselves. Each test sets an input, such as a target position or a component's switch, steps
// the world by 0.02 s, and reads the resulting transforms or shells. Where a result is read
// without a step in between, the switch itself must have produced it.
class PackageWorld : public ::testing::Test {
 protected:
  PackageWorld() : world(std::make_unique<World>(WorldOptions{.name = "peer"})), scope(*world) {}
  // Declared before the scope, which refers to it: the world is built first and destroyed last.
  std::unique_ptr<World> world;
  World::Scope scope;
};

// An arm along +x: shoulder at the origin, elbow at 1, hand at 2.
struct Arm {
  SceneObject* shoulder;
  SceneObject* elbow;
  SceneObject* hand;
  SceneObject* target;
  TwoBoneIK* ik;
};

// The target is left where it is created, so a test places it before the first step.
Arm makeArm(World& w) {
  Arm a{};
  a.shoulder = &w.createObject("Shoulder");
  a.elbow = &w.createObject("Elbow", a.shoulder);
  a.elbow->transform().setLocalPosition({1, 0, 0});
  a.hand = &w.createObject("Hand", a.elbow);
  a.hand->transform().setLocalPosition({1, 0, 0});
  a.target = &w.createObject("Target");
  SceneObject& pole = w.createObject("Pole");
  pole.transform().setPosition({0, 0, 1});
  a.ik = &a.shoulder->addComponent<TwoBoneIK>();
  a.ik->upper = *a.shoulder;
  a.ik->lower = *a.elbow;
  a.ik->end = *a.hand;
  a.ik->target = *a.target;
  a.ik->hint = pole;
  return a;
}

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

TEST_F(PackageWorld, ArmReachesTargetsInReachAndPointsAtThoseBeyond) {
  Arm arm = makeArm(*world);
  const struct {
    Vec3 target;
    // Both bones are 1 long, so the arm reaches 2; a target 5 away leaves the straight hand 5 - 2
    // = 3 short.
    float handToTarget;
  } cases[] = {
      {{1.2f, 0.5f, 0.3f}, 0},
      {{0, 1.5f, 0}, 0},
      {{-1, 0, 0.8f}, 0},
      {{0, 0, 5}, 3},
  };
  for (const auto& c : cases) {
    arm.target->transform().setPosition(c.target);
    world->step(0.02);
    EXPECT_NEAR(distance(arm.hand->transform().position(), c.target), c.handToTarget, 1e-3f);
    // The bones keep their lengths.
    EXPECT_NEAR(distance(arm.elbow->transform().position(), Vec3(0)), 1, 1e-4f);
    EXPECT_NEAR(distance(arm.hand->transform().position(), arm.elbow->transform().position()), 1, 1e-4f);
  }
  // The elbow bends toward the pole (+z).
  arm.target->transform().setPosition({1.2f, 0, 0});
  world->step(0.02);
  // With sides 1 and 1 over a base of 1.2 the elbow stands sqrt(1 - 0.36) = 0.8 off the line, so
  // 0.5 leaves a margin.
  EXPECT_GT(arm.elbow->transform().position().z, 0.5f);
}

TEST_F(PackageWorld, SwitchedOffArmHangsInItsRestPose) {
  Arm arm = makeArm(*world);
  arm.target->transform().setPosition({0, 1.5f, 0});
  world->step(0.02);
  arm.ik->setEnabled(false);
  // No step has run yet: switching off restores the pose at once, and the later step must not
  // solve it again.
  EXPECT_NEAR(distance(arm.hand->transform().position(), {2, 0, 0}), 0, 1e-4f);
  world->step(0.02);
  EXPECT_NEAR(distance(arm.hand->transform().position(), {2, 0, 0}), 0, 1e-4f);
}

TEST_F(PackageWorld, OutlineShellsEveryMeshAndFollowsTheSwitch) {
  world->content().templateFromText("Crate", R"({"objects": [{"name": "Crate", "components": [
      {"type": "MeshRenderer", "mesh": {"shape": "box"}}, {"type": "Outline", "enabled": false}],
      "children": [{"name": "Lid", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box"}}]},
                   {"name": "Empty"}]}]})");
  SceneObject& crate = world->instantiate("Crate");
  world->step(0.02);
  auto* outline = crate.getComponent<Outline>();
  EXPECT_TRUE(outline->shells().empty());
  outline->setEnabled(true);
  world->step(0.02);
  // One shell for the crate and one for its lid; "Empty" has no mesh and gets none.
  ASSERT_EQ(outline->shells().size(), 2u);
  for (const auto& shell : outline->shells()) {
    EXPECT_TRUE(shell->activeInHierarchy());
    const auto* draw = shell->getComponent<MeshRenderer>();
    EXPECT_EQ(draw->drawnMaterial().shader, ShaderKind::Additive);
    EXPECT_GT(shell->transform().localScale().x, 1);
  }
  EXPECT_EQ(outline->shells()[0]->getComponent<MeshRenderer>()->mesh, crate.getComponent<MeshRenderer>()->mesh);
  outline->setEnabled(false);
  outline->setEnabled(true);  // shells are made once
  outline->setEnabled(false);
  EXPECT_EQ(outline->shells().size(), 2u);
  for (const auto& shell : outline->shells()) EXPECT_FALSE(shell->activeSelf());
}

}  // namespace
}  // namespace fw
