/*
 * Checks the life of a touch: it begins, moves or rests, ends or is cancelled, and is gone a frame
 * later. Events are injected under a finger id and take effect at the next step, which also works
 * out how far the finger went since the frame before. Several fingers are tracked side by side,
 * and the left mouse button acts as finger 0. Where one frame's events would hide a phase, the
 * tests pin down which phase shows first.
 */
#include "tests/input/InputFixture.h"

namespace fw::test {
namespace {

using TouchTest = InputFixture;

TEST_F(TouchTest, PhasesAndDeltasFollowTheFinger) {
  struct Step {
    std::optional<std::pair<TouchAction, Vec2>> event;
    std::optional<TouchPhase> phase;  // none: the finger is gone
    Vec2 position, delta;
  };
  // One row per frame. A move to the place where the finger already is leaves it Stationary.
  // Lifting at (18, 22) after (15, 22) still gives a delta of (3, 0), so the last bit of motion is
  // not lost.
  const std::vector<Step> steps = {
      {{{TouchAction::Down, {10, 20}}}, TouchPhase::Began, {10, 20}, {0, 0}},
      {{{TouchAction::Move, {15, 22}}}, TouchPhase::Moved, {15, 22}, {5, 2}},
      {std::nullopt, TouchPhase::Stationary, {15, 22}, {0, 0}},
      {{{TouchAction::Move, {15, 22}}}, TouchPhase::Stationary, {15, 22}, {0, 0}},
      {{{TouchAction::Up, {18, 22}}}, TouchPhase::Ended, {18, 22}, {3, 0}},
      {std::nullopt, std::nullopt, {}, {}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The row stores the action before the position, while injectTouch takes them the other way
    // round.
    if (steps[i].event) in.injectTouch(3, steps[i].event->second, steps[i].event->first);
    frame();
    const Touch* t = finger(3);
    if (!steps[i].phase) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    // Comparing names makes a failure print the phases as words; the std::string makes it a
    // comparison of text.
    EXPECT_EQ(touchPhaseName(t->phase), std::string(touchPhaseName(*steps[i].phase)));
    EXPECT_EQ(t->position, steps[i].position);
    EXPECT_EQ(t->deltaPosition, steps[i].delta);
    // The start stays at the first contact however far the finger has gone.
    EXPECT_EQ(t->startPosition, Vec2(10, 20));
  }
}

TEST_F(TouchTest, SeveralMovesInAFrameAddUp) {
  in.injectTouch(1, {0, 0}, TouchAction::Down);
  frame();
  in.injectTouch(1, {4, 0}, TouchAction::Move);
  in.injectTouch(1, {9, 1}, TouchAction::Move);
  frame();
  // The delta is measured over the whole frame, from (0, 0) to (9, 1), and not from the last
  // event, which would give (5, 1).
  EXPECT_EQ(finger(1)->deltaPosition, Vec2(9, 1));
  EXPECT_EQ(finger(1)->phase, TouchPhase::Moved);
}

TEST_F(TouchTest, ATapBetweenTwoFramesShowsBeganThenEnded) {
  // Down and up arrive in the same frame, yet the phases are spread over two so that code watching
  // for Began sees it. Keys differ: they report both edges in one frame.
  in.injectTouch(2, {50, 50}, TouchAction::Down);
  in.injectTouch(2, {50, 50}, TouchAction::Up);
  frame();
  ASSERT_NE(finger(2), nullptr);
  EXPECT_EQ(finger(2)->phase, TouchPhase::Began);
  frame();
  ASSERT_NE(finger(2), nullptr);
  EXPECT_EQ(finger(2)->phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(finger(2), nullptr);
}

TEST_F(TouchTest, FingersAreTrackedApartAndCancelledOnFocusLoss) {
  in.injectTouch(1, {10, 10}, TouchAction::Down);
  in.injectTouch(2, {500, 300}, TouchAction::Down);
  frame();
  in.injectTouch(2, {520, 300}, TouchAction::Move);
  frame();
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_EQ(finger(1)->phase, TouchPhase::Stationary);
  EXPECT_EQ(finger(2)->phase, TouchPhase::Moved);
  in.injectKey("W", true);
  // Losing focus cancels every finger and lets go of held keys, since their release may never
  // arrive.
  in.injectFocusLost();
  frame();
  EXPECT_EQ(finger(1)->phase, TouchPhase::Cancelled);
  EXPECT_EQ(finger(2)->phase, TouchPhase::Cancelled);
  EXPECT_FALSE(in.getKey("W"));
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(TouchTest, TheLeftMouseButtonIsFingerZero) {
  // With the key and mouse bindings off, the touch count below covers only the finger that the
  // mouse itself makes.
  in.setBindingsEnabled(false);
  in.injectMouseButton(0, true, {100, 80});
  frame();
  ASSERT_NE(finger(0), nullptr);
  EXPECT_EQ(finger(0)->phase, TouchPhase::Began);
  in.injectMouseMove({130, 90}, {30, 10});
  frame();
  EXPECT_EQ(finger(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(finger(0)->deltaPosition, Vec2(30, 10));
  EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
  in.injectMouseButton(0, false, {130, 90});
  frame();
  EXPECT_EQ(finger(0)->phase, TouchPhase::Ended);

  // Other buttons, and the left one under pointer lock, make no finger.
  frame();
  in.injectMouseButton(1, true, {10, 10});
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_TRUE(in.getKey("Mouse 1"));
  // While the pointer is locked a left click still counts as a key press but no longer makes a
  // finger.
  in.setPointerLocked(true);
  in.injectMouseButton(0, true, {10, 10});
  frame();
  EXPECT_EQ(finger(0), nullptr);
  EXPECT_TRUE(in.getKeyDown("Mouse Left"));
}

}  // namespace
}  // namespace fw::test
