#include <gtest/gtest.h>

#include <vector>

#include "InputWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/bl_AutoFire.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"

namespace fw {
namespace {

TEST(RoundOff, HalvesGoToTheEvenStep) {
  struct Case {
    float i, by, expected;
  };
  const std::vector<Case> cases = {{26, 10, 30}, {25, 10, 20}, {35, 10, 40},    {-15, 10, -20}, {5, 10, 0},
                                   {15, 10, 20}, {0, 10, 0},   {44.9f, 10, 40}, {7, 5, 5},      {7.5f, 5, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << " by " << c.by);
    EXPECT_FLOAT_EQ(bl_AutoFire::RoundOff(c.i, c.by), c.expected);
  }
}

// A camera at the origin looking along +z, an "Enemy" box 10 m ahead, a
// progress display with a 200-wide bar; checks every 10th frame at 50 frames
// a second, so a check every 0.2 s.
class AutoFireTest : public InputWorld {
 protected:
  AutoFireTest() {
    settings = bl_MobileInputSettings::Instance();
    settings->useAutoFire = true;
    make("Scene", R"({"objects": [{"name": "Scene", "children": [
        {"name": "Eye", "components": [{"type": "Camera"}]},
        {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
          {"name": "Wait", "active": false, "components": [{"type": "RectTransform"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]}, {"type": "Image"}]}]}]},
        {"name": "AutoFire", "components": [{"type": "bl_AutoFire", "playerCamera": {"object": "Scene/Eye"},
          "detectionTags": ["meteor", "Enemy"], "waitProgressUI": {"object": "Scene/Hud/Wait"},
          "waitProgressBar": {"object": "Scene/Hud/Wait/Bar"}}]}]}]})");
    scene = world->findByName("Scene(Clone)");
    eye = &scene->transform().find("Eye")->object();
    wait = &scene->transform().find("Hud/Wait")->object();
    bar = &RectTransform::of(scene->transform().find("Hud/Wait/Bar")->object());
    enemy = &box("Enemy", {0, 0, 10}, "Enemy");
  }
  SceneObject& box(const char* name, Vec3 at, const char* tag) {
    SceneObject& o = world->createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(Vec3(2));
    return o;
  }
  void frames(int n) { InputWorld::frames(n, 0.02); }
  uint64_t frame() const { return world->time().frameCount(); }
  // Steps to the frame just after the next check.
  void toNextCheck() {
    do frames(1);
    while (frame() % 10 != 0);
  }

  bl_MobileInputSettings* settings = nullptr;
  SceneObject* scene = nullptr;
  SceneObject* eye = nullptr;
  SceneObject* wait = nullptr;
  SceneObject* enemy = nullptr;
  RectTransform* bar = nullptr;
};

TEST_F(AutoFireTest, TriggersOnlyAfterTheWait) {
  EXPECT_FALSE(bl_MobileInput::AutoFireTriggered());
  toNextCheck();  // frame 10: detected at 0.2 s
  auto* autoFire = bl_AutoFire::Instance();
  ASSERT_NE(autoFire, nullptr);
  EXPECT_TRUE(autoFire->hasDetectedSomething());
  EXPECT_NEAR(autoFire->detectTime(), 0.2, 1e-9);
  EXPECT_TRUE(wait->activeSelf());
  frames(25);  // 0.7 s
  EXPECT_FALSE(bl_MobileInput::AutoFireTriggered());
  EXPECT_TRUE(wait->activeSelf());
  // The bar grows in steps of 10.
  EXPECT_EQ(int(bar->size().x) % 10, 0);
  EXPECT_GT(bar->size().x, 0);
  frames(25);  // 1.2 s: one second after the detection
  EXPECT_TRUE(bl_MobileInput::AutoFireTriggered());
  frames(2);  // the bar fills in the same second, give or take a frame of rounding
  EXPECT_TRUE(bl_MobileInput::AutoFireTriggered());
  EXPECT_FALSE(wait->activeSelf());  // full, and hidden while the detection lasts
  EXPECT_FLOAT_EQ(bar->size().x, 200);
}

TEST_F(AutoFireTest, OnlyTheNearestHitCounts) {
  box("Wall", {0, 0, 5}, "Untagged");
  toNextCheck();
  auto* autoFire = bl_AutoFire::Instance();
  EXPECT_FALSE(autoFire->hasDetectedSomething());
  EXPECT_NEAR(autoFire->raycastHit().distance, 4, 1e-3);
  frames(100);
  EXPECT_FALSE(bl_MobileInput::AutoFireTriggered());
}

TEST_F(AutoFireTest, LookingAwayResetsTheWaitUnlessBetweenChecks) {
  toNextCheck();
  auto* autoFire = bl_AutoFire::Instance();
  // Away and back between two checks goes unnoticed.
  eye->transform().setEulerAngles({0, 90, 0});
  frames(3);
  eye->transform().setEulerAngles({0, 0, 0});
  toNextCheck();
  EXPECT_NEAR(autoFire->detectTime(), 0.2, 1e-9);
  // Away across a check: the display hides, and looking back starts anew.
  eye->transform().setEulerAngles({0, 90, 0});
  toNextCheck();
  EXPECT_FALSE(autoFire->hasDetectedSomething());
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_FALSE(bl_MobileInput::AutoFireTriggered());
  eye->transform().setEulerAngles({0, 0, 0});
  toNextCheck();
  EXPECT_NEAR(autoFire->detectTime(), world->time().time(), 1e-9);
  EXPECT_TRUE(wait->activeSelf());
}

TEST_F(AutoFireTest, OutOfRangeOrSwitchedOffDetectsNothing) {
  settings->viewDetectionRange = 8;  // the box's face is 9 m away
  toNextCheck();
  EXPECT_FALSE(bl_AutoFire::Instance()->hasDetectedSomething());
  settings->viewDetectionRange = 50;
  settings->useAutoFire = false;
  toNextCheck();
  EXPECT_FALSE(bl_AutoFire::Instance()->hasDetectedSomething());
  EXPECT_FALSE(wait->activeSelf());
}

}  // namespace
}  // namespace fw
