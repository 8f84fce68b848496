#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"

namespace fw::test {

using RoutingTest = UiFixture;

TEST_F(RoutingTest, PressGoesToTheTopmostTargetByCanvasOrderThenHierarchy) {
  SceneObject& low = canvas("Low", 0);
  SceneObject& high = canvas("High", 5);
  auto& under = logOn(image(low, "Under", {0, 0}, {200, 200}).object());
  auto& later = logOn(image(low, "Later", {0, 0}, {100, 100}).object());
  auto& top = logOn(image(high, "Top", {50, 0}, {40, 40}).object());
  frame();

  tap({640, 360});  // Later is drawn after Under in the same canvas
  tap({690, 360});  // High's canvas sorts above Low's
  tap({720, 440});  // only Under reaches there
  EXPECT_EQ(later.events, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
  EXPECT_EQ(top.events, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
  EXPECT_EQ(under.events, (std::vector<std::string>{"down 0", "up 0", "click 0"}));

  // Raising the low canvas's order puts it on top.
  low.getComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(&ui.raycast({690, 360})->object(), &later.object());
}

TEST_F(RoutingTest, EventsBubbleToTheFirstObjectWithAHandler) {
  SceneObject& c = canvas("HUD");
  Image& button = image(c, "Button", {0, 0}, {200, 100});
  auto& log = logOn(button.object());
  Image& icon = image(button.object(), "Icon", {0, 0}, {50, 50});
  Image& label = image(button.object(), "Decoration", {60, 0}, {40, 40});
  label.setRaycastTarget(false);
  frame();
  tap({640, 360});  // on the icon, which has no handler
  tap({700, 360});  // on a decoration that takes no touches: the button itself
  EXPECT_EQ(log.events.size(), 6u);
  EXPECT_EQ(log.received[0].hit, &icon.object());
  EXPECT_EQ(log.received[3].hit, &button.object());
}

TEST_F(RoutingTest, ShownGroupBlocksWhatLiesBeneathAndHiddenGroupLetsItThrough) {
  SceneObject& c = canvas("HUD");
  auto& beneath = logOn(image(c, "ShopButton", {0, 0}, {100, 100}).object());
  SceneObject& overlay = rect(c, "Countdown", {0, 0}, {100, 100});
  auto& group = overlay.addComponent<CanvasGroup>();
  // The overlay's own image and a nested panel inside a second group.
  overlay.addComponent<Image>();
  SceneObject& inner = rect(overlay, "Inner", {0, 0}, {60, 60});
  auto& innerGroup = inner.addComponent<CanvasGroup>();
  inner.addComponent<Image>();
  frame();

  group.show();
  tap({640, 360});
  tap({680, 390});
  EXPECT_TRUE(beneath.events.empty());

  group.hide();
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(inner), 0);
  tap({640, 360});  // the inner panel is shown but its parent group lets touches through
  EXPECT_EQ(beneath.events, (std::vector<std::string>{"down 0", "up 0", "click 0"}));

  group.show();
  innerGroup.alpha = 0.5f;
  EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(inner), 0.5f);
  innerGroup.ignoreParentGroups = true;
  group.hide();
  // The inner group no longer listens to its parent: it blocks again.
  EXPECT_EQ(&ui.raycast({640, 360})->object(), &inner);
}

TEST_F(RoutingTest, TwoFingersAreRoutedSeparatelyAndEachUpGoesToWhatItPressed) {
  SceneObject& c = canvas("HUD");
  auto& fire = logOn(image(c, "Fire", {-300, 0}, {100, 100}).object());
  auto& jump = logOn(image(c, "Jump", {300, 0}, {100, 100}).object());
  frame();
  touch(3, {340, 360}, PointerPhase::Down);
  touch(7, {940, 360}, PointerPhase::Down);
  // Finger 3 wanders over Jump and lifts there: the up is still Fire's, and
  // no click, since the press was elsewhere.
  touch(3, {940, 350}, PointerPhase::Move);
  touch(3, {940, 350}, PointerPhase::Up);
  touch(7, {940, 360}, PointerPhase::Up);
  EXPECT_EQ(fire.events, (std::vector<std::string>{"down 3", "drag 3", "up 3"}));
  EXPECT_EQ(jump.events, (std::vector<std::string>{"down 7", "up 7", "click 7"}));
  EXPECT_EQ(fire.received[2].pressed, &fire.object());
  EXPECT_EQ(fire.received[2].hit, &jump.object());
}

TEST_F(RoutingTest, ClickNeedsDownAndUpOnTheSameTarget) {
  SceneObject& c = canvas("HUD");
  auto& a = logOn(image(c, "A", {-200, 0}, {100, 100}).object());
  auto& b = logOn(image(c, "B", {200, 0}, {100, 100}).object());
  frame();
  touch(0, {440, 360}, PointerPhase::Down);
  touch(0, {840, 360}, PointerPhase::Up);    // released over B
  touch(0, {640, 600}, PointerPhase::Down);  // pressed on nothing
  touch(0, {840, 360}, PointerPhase::Up);
  touch(0, {440, 360}, PointerPhase::Down);
  touch(0, {440, 360}, PointerPhase::Cancel);  // the system took the touch
  EXPECT_EQ(a.events, (std::vector<std::string>{"down 0", "drag 0", "up 0", "down 0", "up 0"}));
  EXPECT_TRUE(b.events.empty());
}

TEST_F(RoutingTest, DragGoesToThePressedElementWithTheFingerPosition) {
  SceneObject& c = canvas("HUD");
  auto& stick = logOn(image(c, "Stick", {-400, -200}, {200, 200}).object());
  frame();
  ui.setDragThreshold(5);
  touch(1, {240, 160}, PointerPhase::Down);
  touch(1, {242, 160}, PointerPhase::Move);  // under the threshold: no drag yet
  touch(1, {300, 250}, PointerPhase::Move);  // drags on, far outside the element
  touch(1, {900, 600}, PointerPhase::Move);
  touch(1, {900, 600}, PointerPhase::Up);
  ASSERT_EQ(stick.events, (std::vector<std::string>{"down 1", "drag 1", "drag 1", "up 1"}));
  EXPECT_EQ(stick.received[1].position, Vec2(300, 250));
  EXPECT_EQ(stick.received[1].delta, Vec2(58, 90));
  EXPECT_EQ(stick.received[2].position, Vec2(900, 600));
  EXPECT_EQ(stick.received[2].pressPosition, Vec2(240, 160));
  EXPECT_TRUE(stick.received[2].dragging);
}

TEST_F(RoutingTest, Delivery) {
  SceneObject& c = canvas("HUD");
  auto& log = logOn(image(c, "Button", {0, 0}, {100, 100}).object());
  // Queued touches wait for the input phase of the next frame.
  ui.feedTouch(0, {640, 360}, PointerPhase::Down);
  EXPECT_TRUE(log.events.empty());
  frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 0"}));
  EXPECT_EQ(ui.pressedObject(0), &log.object());

  // A disabled handler hears nothing; a second down of a finger whose lift
  // never came releases the first press.
  touch(0, {640, 360}, PointerPhase::Down);
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 0", "up 0", "down 0"}));
  log.setEnabled(false);
  touch(0, {640, 360}, PointerPhase::Up);
  EXPECT_EQ(log.events.size(), 3u);
}

class Throwing : public Component, public PointerDownHandler {
 public:
  void onPointerDown(const PointerEvent&) override { throw MissingReference("the reference is not set"); }
};

TEST_F(RoutingTest, AFailingHandlerEndsOnlyItself) {
  SceneObject& c = canvas("HUD");
  Image& img = image(c, "Button", {0, 0}, {100, 100});
  img.object().addComponent<Throwing>();
  auto& log = logOn(img.object());
  frame();
  LogCapture capture(world.log());
  tap({640, 360});
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
  EXPECT_TRUE(capture.contains("the reference is not set"));
}

TEST_F(RoutingTest, InactiveAndDestroyedElementsTakeNoTouches) {
  SceneObject& c = canvas("HUD");
  auto& under = logOn(image(c, "Under", {0, 0}, {100, 100}).object());
  Image& over = image(c, "Over", {0, 0}, {100, 100});
  frame();
  over.object().setActive(false);
  tap({640, 360});
  EXPECT_EQ(under.events.size(), 3u);
  over.object().setActive(true);
  world.destroy(over.object());
  frame();
  tap({640, 360});
  EXPECT_EQ(under.events.size(), 6u);
  // A canvas switched off takes nothing.
  c.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(ui.raycast({640, 360}), nullptr);
}

}  // namespace fw::test
