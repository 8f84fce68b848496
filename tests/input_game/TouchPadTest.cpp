#include <gtest/gtest.h>

#include <vector>

#include "InputWorld.h"
#include "engine/core/Content.h"
#include "engine/input/InputSystem.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"
#include "game/input/bl_TouchPad.h"

namespace fw {
namespace {

// 0.02 s, the factor behind the expected values: 10 pixels at sensitivity 1 give 0.2.
constexpr double kDt = 1.0 / 50;

class TouchPadTest : public InputWorld {
 protected:
  TouchPadTest() { input.setBindingsEnabled(false); }
  void down(int finger, Vec2 at) { input.injectTouch(finger, at, TouchAction::Down); }
  void move(int finger, Vec2 at) { input.injectTouch(finger, at, TouchAction::Move); }
  void up(int finger, Vec2 at) { input.injectTouch(finger, at, TouchAction::Up); }
  void frame() { world->step(kDt); }

  InputSystem& input = world->system<InputSystem>();
};

TEST_F(TouchPadTest, LookFingerStaysChosenWhileOthersComeAndGo) {
  down(4, {900, 300});
  frame();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 4);
  down(2, {100, 100});  // a new finger, earlier in the list or not
  move(4, {910, 305});
  frame();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 4);
  // The look finger went from 900 to 910 and from 300 to 305, so the other finger's landing adds
  // nothing to the values.
  EXPECT_NEAR(bl_TouchPad::GetInput(1).x, 10 * kDt, 1e-6);
  EXPECT_NEAR(bl_TouchPad::UnProccesedInput().y, 5 * kDt, 1e-6);
  up(2, {100, 100});
  // A lifted finger is still listed as ended for one frame, so a second frame is stepped to have
  // it gone.
  frame();
  frame();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 4);
  up(4, {910, 305});
  down(6, {500, 500});
  frame();
  frame();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 6);
}

TEST_F(TouchPadTest, PadBlockingButtonMovesTheLookFinger) {
  world->content().templateFromText("Aim", R"({"objects": [{"name": "Aim", "components": [
      {"type": "bl_MobileButton", "ButtonName": "Aim", "blockTouchPad": true}]}]})");
  auto& aim = *world->instantiate("Aim").getComponent<bl_MobileButton>();
  down(1, {900, 300});
  down(2, {1000, 300});
  frame();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 1);
  aim.pointerDown(1);
  // The press claims the finger immediately, so the choice moves to finger 2 before another frame
  // runs.
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 2);
  move(1, {800, 300});  // the claimed finger's drag does not turn the view
  frame();
  // Finger 2 is now the look finger and lies still, so the 100 pixels dragged by finger 1 give
  // zero.
  EXPECT_EQ(bl_TouchPad::GetInput(1), Vec2(0));
  aim.pointerDown(2);
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), -1);
}

TEST_F(TouchPadTest, OncePerFrameAndSensitivity) {
  auto* settings = bl_MobileInputSettings::Instance();
  settings->touchPadHorizontalSensitivity = 3;
  settings->touchPadVerticalSensitivity = 7;
  Vec2 at{600, 300};
  down(1, at);
  frame();
  struct Case {
    const char* what;
    float sensitivity;
    float scale;
  };
  // Zero and negative sensitivities select the horizontal setting (3) for both axes.
  for (const Case& c : std::vector<Case>{{"zero", 0, 3}, {"negative", -1, 3}, {"given", 5, 5}}) {
    SCOPED_TRACE(c.what);
    at += Vec2(20, -10);
    move(1, at);
    frame();
    const Vec2 first = bl_TouchPad::GetInput(c.sensitivity);
    // For a sensitivity of 0 this is 3 × 20 × 0.02 = 1.2, and the vertical is 3 × -10 × 0.02 =
    // -0.6; the vertical setting of 7 would have made it -1.4.
    EXPECT_NEAR(first.x, c.scale * 20 * kDt, 1e-5);
    EXPECT_NEAR(first.y, c.scale * -10 * kDt, 1e-5);
    // Later calls in the frame get the first call's result, whatever they pass.
    EXPECT_EQ(bl_TouchPad::GetInput(100), first);
    // Even a smoothed read with another sensitivity leaves the stored value alone.
    bl_TouchPad::GetInputSmooth(10, 42);
    EXPECT_EQ(bl_TouchPad::UnProccesedInput(), first);
  }
  // Horizontal and Vertical return unscaled pixels.
  move(1, at + Vec2(60, 20));
  frame();
  // Being the first read of the frame, this one fixes the stored input with the vertical setting:
  // 7 × 20 × 0.02 = 2.8.
  EXPECT_FLOAT_EQ(bl_TouchPad::Vertical(), 20);
  EXPECT_FLOAT_EQ(bl_TouchPad::Horizontal(), 60);
  EXPECT_NEAR(bl_TouchPad::UnProccesedInput().y, 7 * 20 * kDt, 1e-5);  // Vertical read first
}

TEST_F(TouchPadTest, SmoothingEasesTowardTheStoredInput) {
  down(1, {600, 300});
  frame();
  move(1, {650, 300});
  frame();
  const Vec2 fresh = bl_TouchPad::GetInput(2);  // 2 × 50 px × 0.02 s = 2
  EXPECT_NEAR(fresh.x, 2, 1e-5);
  // Each smoothed read covers this share of the remaining distance: 0.02 × 10 = 0.2. From 0 toward
  // 2 that gives 0.4, then 0.72, 0.976 and 1.1808 in the loop below.
  const float t = float(kDt * 10);
  Vec2 expected = t * fresh;
  EXPECT_NEAR(bl_TouchPad::GetInputSmooth(10, 2).x, expected.x, 1e-5);

  // Switched off: nothing is read, the smoothed value keeps easing toward the
  // input stored before.
  bl_TouchPad::Interacable() = false;
  for (int i = 0; i < 3; ++i) {
    move(1, {650.0f - 10 * float(i + 1), 300});
    frame();
    // The call answers zero while switched off but doesn't store it, so smoothing still has 2 as
    // its target.
    EXPECT_EQ(bl_TouchPad::GetInput(2), Vec2(0));
    expected += t * (fresh - expected);
    EXPECT_NEAR(bl_TouchPad::GetInputSmooth(10, 2).x, expected.x, 1e-5);
  }
  bl_TouchPad::Interacable() = true;

  // The finger lifts: its ended frame stores 0, and the smoothed value decays.
  up(1, {620, 300});
  frame();
  // This read comes in the finger's ended frame and stores the zero that the later smoothing heads
  // for.
  bl_TouchPad::GetInputSmooth(10, 2);
  EXPECT_EQ(bl_TouchPad::UnProccesedInput(), Vec2(0));
  const float before = bl_TouchPad::state().inputSmooth.x;
  frame();
  EXPECT_LT(bl_TouchPad::GetInputSmooth(10, 2).x, before);
  // With no touch left, the pad has also let go of its finger.
  EXPECT_EQ(bl_TouchPad::state().m_TouchID, -1);
}

TEST_F(TouchPadTest, ATapWithoutMovementGivesNothing) {
  down(1, {600, 300});
  // The landing frame has no earlier position to compare with, so it gives no movement.
  frame();
  EXPECT_EQ(bl_TouchPad::GetInput(2), Vec2(0));
  frame();  // stationary
  EXPECT_EQ(bl_TouchPad::GetInput(2), Vec2(0));
  up(1, {600, 300});
  frame();
  EXPECT_EQ(bl_TouchPad::GetInput(2), Vec2(0));
}

TEST_F(TouchPadTest, ReadingReleasesThePointerLock) {
  input.setPointerLocked(true);
  frame();
  // Called for its side effect: reading the pad unlocks the pointer, even with no touch present.
  bl_TouchPad::GetInput(1);
  EXPECT_FALSE(input.pointerLocked());
}

}  // namespace
}  // namespace fw
