// The village played headless and offline: the local player walks to a
// firecracker and the lighter, picks both up, throws the firecracker, walks
// up to it, lights it with the flame and watches it burst and disappear.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/GrenadeGas.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/input/bl_JoystickBase.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MovementJoystick.h"
#include "game/net/OfflinePlay.h"
#include "game/player/Controller.h"

namespace fw {
namespace {

class VillagePlay : public ::testing::Test {
 protected:
  VillagePlay() : world(std::make_unique<World>(WorldOptions{.headless = true, .name = "village"})), scope(*world) {
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    startOfflineRoom(*world);
    world->loadScene("SampleScene");
    frames(120);  // the items settle where their first-frame drop put them
    // The test's own stick behind the HUD's movement joystick.
    stick = &world->createObject("TestStick").addComponent<bl_JoystickBase>();
    bl_MovementJoystick::Instance()->sourceJoystick = stick;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0 / 60);
  }
  void tap(const std::string& name) {
    for (bl_MobileButton* b : world->findAll<bl_MobileButton>())
      if (b->ButtonName == name) {
        b->pointerDown(7);
        frames(1);
        b->pointerUp(7);
        frames(1);
        return;
      }
    FAIL() << "no button " << name;
  }
  SceneObject& me() { return Controller::Instance()->object(); }
  // Walks (the body faces +z, unturned) until within `range` of `target` on the ground plane.
  bool walkTo(const SceneObject& target, float range) {
    for (int i = 0; i < 1200; ++i) {
      const Vec3 d = target.transform().position() - me().transform().position();
      const Vec2 flat(d.x, d.z);
      if (glm::length(flat) < range) {
        stick->inputVector = Vec3(0);
        frames(10);
        return true;
      }
      const Vec2 dir = glm::normalize(flat) * std::min(0.6f, glm::length(flat) * 2);
      stick->inputVector = Vec3(dir.x, 0, dir.y);
      frames(1);
    }
    stick->inputVector = Vec3(0);
    return false;
  }
  void lookAt(Vec3 target) {
    const Vec3 eye = me().transform().find("Head")->position();
    const Vec3 d = target - eye;
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::atan2(-d.y, glm::length(Vec2(d.x, d.z))));
    Controller::Instance()->setLookAngles(yaw, pitch);
  }
  int errors() const {
    int n = 0;
    for (const auto& line : logs->lines()) n += line.level == LogLevel::Error;
    return n;
  }

  std::unique_ptr<World> world;
  World::Scope scope;
  std::unique_ptr<LogCapture> logs;
  bl_JoystickBase* stick = nullptr;
};

TEST_F(VillagePlay, WalkPickUpThrowLightAndBurst) {
  ASSERT_NE(Controller::Instance(), nullptr);
  EXPECT_TRUE(me().transform().find("Head/Main Camera") != nullptr);
  SceneObject* cracker = world->findByName("ItemPetasan(Clone)");
  SceneObject* lighter = world->findByName("GasLighter(Clone)");
  ASSERT_NE(cracker, nullptr);
  ASSERT_NE(lighter, nullptr);
  frames(60);
  ASSERT_LT(lighter->transform().position().y, 0.5f);  // landed where it was dropped, not flung

  // A press takes the item nearest the middle of the view: look at each first.
  ASSERT_TRUE(walkTo(*cracker, 1.2f));
  lookAt(cracker->transform().position());
  frames(10);
  tap("Equip");
  ASSERT_TRUE(cracker->getComponent<PickUpController>()->equipped);
  ASSERT_TRUE(walkTo(*lighter, 1.2f));
  lookAt(lighter->transform().position());
  frames(10);
  tap("Gas");
  ASSERT_TRUE(lighter->getComponent<PickUpControllerGas>()->equipped);

  tap("Fire");
  frames(90);
  std::vector<GrenadeGas*> thrown = world->findAll<GrenadeGas>();
  ASSERT_FALSE(thrown.empty());
  SceneObject& firework = thrown.back()->object();
  const Ref<SceneObject> fireworkRef(&firework);
  EXPECT_GT(firework.transform().position().z, me().transform().position().z);

  // Walk up to it and look at it: the flame in the hand reaches down to a
  // firecracker lying on the ground.
  SceneObject* flame = nullptr;
  if (Transform* t = lighter->transform().find("Api")) flame = &t->object();
  ASSERT_NE(flame, nullptr);
  ASSERT_TRUE(flame->activeInHierarchy());
  ASSERT_TRUE(walkTo(firework, 0.9f));
  lookAt(firework.transform().position());
  for (int i = 0; i < 240 && fireworkRef && !fireworkRef->getComponent<GrenadeGas>()->alreadymenyala; ++i) frames(1);
  ASSERT_TRUE(fireworkRef);
  EXPECT_TRUE(fireworkRef->getComponent<GrenadeGas>()->alreadymenyala);
  for (int i = 0; i < 600 && fireworkRef; ++i) frames(1);
  EXPECT_FALSE(fireworkRef);
  EXPECT_NE(world->findByName("ExplosionPetasan(Clone)"), nullptr);
  EXPECT_EQ(errors(), 0);
}

// The walking body raises its footsteps: steps sound while the stick is held
// and stop once the player stands.
TEST_F(VillagePlay, FootstepsSoundWhileWalkingAndStopWhenStanding) {
  int steps = 0;
  world->trace().addListener([&](const EventTrace::Fields& line) {
    if (line.value("ev", "") == "sound" && line.value("clip", "").find("footstep") != std::string::npos) ++steps;
  });
  frames(60);
  EXPECT_EQ(steps, 0) << "steps while standing";
  stick->inputVector = Vec3(0, 0, 0.8f);
  frames(120);  // two seconds: a step every 0.3 s
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 8);
  stick->inputVector = Vec3(0);
  frames(30);  // the walk fades into standing
  const int walked = steps;
  frames(120);
  EXPECT_EQ(steps, walked) << "steps while standing";
  EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace fw
