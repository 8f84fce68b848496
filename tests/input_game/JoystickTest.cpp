/*
 * Runs touch events through the UI system and checks what the on-screen joysticks make of them.
 * The fixture builds the HUD, keeps pointers to its parts and steps one frame after each event, so
 * a check that follows a touch sees its finished effect. Axis values are read from the movement
 * joystick or the joystick itself, and the knob and running icon show the visual side. Deflection
 * is drag distance divided by the root's height of 200 pixels, with its length capped at 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/input/bl_Joystick.h"
#include "game/input/bl_JoystickArea.h"
#include "game/input/bl_MovementJoystick.h"

namespace fw {
namespace {

// A 1280 × 720 HUD: the left half is the floating joystick's zone, its root
// is 200 × 200; a fixed joystick sits on the right.
constexpr const char* kHud = R"({"objects": [{"name": "Hud",
  "components": [{"type": "Canvas"}, {"type": "RectTransform"},
    {"type": "bl_MovementJoystick", "sourceJoystick": {"object": "Hud/Zone"},
     "runningIndicator": {"object": "Hud/Running"}, "runningAlpha": {"object": "Hud/Running"},
     "runningIconScale": {"keys": [[0, 0.5, 0, 0], [1, 1, 0, 0]]}}],
  "children": [
    {"name": "Zone", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [1, 1, 1, 0]},
       {"type": "bl_JoystickArea", "joystickRoot": {"object": "Hud/Zone/Root"},
        "StickRect": {"object": "Hud/Zone/Root/Knob"}, "Duration": 0.2,
        "idleColor": [1, 1, 1, 0.5], "activeColor": [1, 1, 1, 1]}],
     "children": [{"name": "Root", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 200]},
         {"type": "Image", "raycastTarget": false}],
       "children": [{"name": "Knob", "components": [
         {"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image", "raycastTarget": false}]}]}]},
    {"name": "Fixed", "components": [
       {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 200],
        "sizeDelta": [200, 200]},
       {"type": "Image"},
       {"type": "bl_Joystick", "StickRect": {"object": "Hud/Fixed/Knob"}}],
     "children": [{"name": "Knob", "components": [
         {"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "Running", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 0}]}
  ]}]})";

// The pointers belong to objects owned by the world in the base class. That base is built before
// the member initialisers here, so ui can be taken from the world directly.
class JoystickTest : public InputWorld {
 protected:
  JoystickTest() {
    // The size comes before the HUD because anchors resolve against it: at 1280 × 720 the zone is
    // 640 × 720 and the fixed joystick's centre is 1280 - 200 = 1080, 200.
    ui.setScreenSize({1280, 720});
    hud = &make("Hud", kHud);
    area = hud->transform().find("Zone")->object().getComponent<bl_JoystickArea>();
    fixed = hud->transform().find("Fixed")->object().getComponent<bl_Joystick>();
    running = hud->transform().find("Running")->object().getComponent<CanvasGroup>();
    frames(1);
  }
  // Each event gets its own frame, so a Down and the Move after it are never handled together.
  void touch(int finger, Vec2 at, PointerPhase phase) {
    ui.feedTouch(finger, at, phase);
    frames(1);
  }
  Vec2 knob(const char* path) const {
    return RectTransform::of(hud->transform().find(path)->object()).anchoredPosition();
  }

  UiSystem& ui = world->system<UiSystem>();
  SceneObject* hud = nullptr;
  bl_JoystickArea* area = nullptr;
  bl_Joystick* fixed = nullptr;
  CanvasGroup* running = nullptr;
};

TEST_F(JoystickTest, DeflectionFromWhereTheFingerLanded) {
  struct Case {
    const char* what;
    Vec2 drag;  // from the landing point, pixels
    float horizontal, vertical;
    bool runs;
    float alpha;
  };
  // Running looks at the vertical axis alone and starts at 0.75. The full diagonal has length 1
  // but only 0.7071 forward, so it walks. The icon's alpha is vertical / 0.75 held between 0 and
  // 1: 140 pixels give 0.7, hence 0.933, and backward gives 0.
  const std::vector<Case> cases = {
      {"one root height forward", {0, 200}, 0, 1, true, 1},
      {"beyond the rim is capped at 1", {0, 500}, 0, 1, true, 1},
      {"three quarters forward is the first that runs", {0, 150}, 0, 0.75f, true, 1},
      {"just below three quarters walks", {0, 140}, 0, 0.7f, false, 0.7f / 0.75f},
      {"full diagonal", {300, 300}, 0.7071f, 0.7071f, false, 0.7071f / 0.75f},
      {"backward never runs", {0, -200}, 0, -1, false, 0},
      {"sideways capped", {-400, 0}, -1, 0, false, 0},
  };
  auto* stick = bl_MovementJoystick::Instance();
  ASSERT_NE(stick, nullptr);
  // The zone's centre is (320, 360), so this landing point is 60 pixels below it. If the root
  // stayed put, that offset would read as deflection before any drag.
  const Vec2 land{320, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    touch(1, land, PointerPhase::Down);
    EXPECT_EQ(area->lastId(), 1);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0);  // the root jumped under the finger
    EXPECT_EQ(RectTransform::of(hud->transform().find("Zone/Root")->object()).worldRect().center(), land);
    // The drag is measured from the landing point: 150 pixels up is 150 / 200 = 0.75, while (300,
    // 300) is longer than the cap and is scaled back to 0.7071 on both axes.
    touch(1, land + c.drag, PointerPhase::Move);
    EXPECT_NEAR(stick->Horizontal(), c.horizontal, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.vertical, 1e-4f);
    EXPECT_EQ(stick->isRunning(), c.runs);
    EXPECT_NEAR(running->alpha, c.alpha, 1e-4f);
    // The knob travels at most 100 pixels, half the root's width, although the value needs 200
    // pixels of drag to reach 1.
    EXPECT_LE(glm::length(knob("Zone/Root/Knob")), 100.0f + 1e-3f);  // rim of the root
    // Lifting frees the finger slot, which lets the next case land again with the same id.
    touch(1, land + c.drag, PointerPhase::Up);
    EXPECT_EQ(area->inputVector, Vec3(0));
    EXPECT_EQ(knob("Zone/Root/Knob"), Vec2(0));  // snaps back at once
    EXPECT_EQ(area->lastId(), bl_JoystickArea::kNoFinger);
  }
}

TEST_F(JoystickTest, ASecondFingerChangesNothing) {
  touch(1, {300, 300}, PointerPhase::Down);
  touch(1, {300, 400}, PointerPhase::Move);
  // 100 pixels up gives a vertical value of 100 / 200 = 0.5, which must survive everything finger
  // 2 does.
  const Vec3 held = area->inputVector;
  touch(2, {200, 200}, PointerPhase::Down);
  touch(2, {100, 100}, PointerPhase::Move);
  EXPECT_EQ(area->inputVector, held);
  // Lifting the second finger must not release the stick, so an Up has to match the finger that
  // holds it.
  touch(2, {100, 100}, PointerPhase::Up);
  EXPECT_EQ(area->inputVector, held);
  EXPECT_EQ(area->lastId(), 1);
  touch(1, {300, 400}, PointerPhase::Up);
  EXPECT_EQ(area->inputVector, Vec3(0));
}

TEST_F(JoystickTest, FixedJoystickDeflectsFromItsOwnPivot) {
  // The background is centred at (1080, 200) and never moves.
  touch(3, {1130, 200}, PointerPhase::Down);
  // The Down alone deflects here, because the offset is taken from the fixed centre: 1130 - 1080 =
  // 50, and 50 / 200 = 0.25.
  EXPECT_NEAR(fixed->Horizontal(), 0.25f, 1e-4f);
  // 300 pixels above the centre is past the cap, so the value stays at 1 and the knob at the rim.
  touch(3, {1080, 500}, PointerPhase::Move);
  EXPECT_NEAR(fixed->Vertical(), 1, 1e-4f);
  EXPECT_NEAR(knob("Fixed/Knob").y, 100, 1e-3f);
  touch(3, {1080, 500}, PointerPhase::Up);
  EXPECT_EQ(fixed->inputVector, Vec3(0));
  EXPECT_EQ(RectTransform::of(hud->transform().find("Fixed")->object()).worldRect().center(), Vec2(1080, 200));
}

TEST_F(JoystickTest, MissingStickDisablesTheJoystick) {
  // The capture starts before the object is made, so a message logged while it is created counts
  // too.
  LogCapture log(world->log());
  SceneObject& broken = make("Broken", R"({"objects": [{"name": "Broken", "components": [
      {"type": "RectTransform"}, {"type": "bl_JoystickArea"}]}]})");
  frames(1);
  EXPECT_EQ(log.count("Please add the stick for joystick work!."), 1);
  EXPECT_FALSE(broken.getComponent<bl_JoystickArea>()->enabled());
}

}  // namespace
}  // namespace fw
