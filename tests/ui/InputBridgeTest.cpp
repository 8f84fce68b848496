/*
 * Injects raw touches, text and keys into the input system and checks what reaches the UI: first a
 * logged image, then an input field that gains and loses focus. Effects are checked only after
 * frame() has stepped the world.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"

namespace fw::test {

class InputBridgeTest : public UiFixture {
 protected:
  InputSystem& in = world.system<InputSystem>();
};

TEST_F(InputBridgeTest, TouchListReachesHandlers) {
  auto& log = logOn(image(canvas("HUD"), "Fire", {0, 0}, {100, 100}).object());
  in.injectTouch(4, {640, 360}, TouchAction::Down);
  frame();
  in.injectTouch(4, {650, 370}, TouchAction::Move);
  frame();
  frame();  // stationary: nothing new
  in.injectTouch(4, {650, 370}, TouchAction::Up);
  frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 4", "drag 4", "up 4", "click 4"}));
}

TEST_F(InputBridgeTest, AFocusedFieldTakesTheKeyboard) {
  SceneObject& c = canvas("HUD");
  Image& bg = image(c, "Name", {0, 0}, {300, 40});
  auto& field = bg.object().addComponent<InputField>();
  in.injectTouch(0, {640, 360}, TouchAction::Down);
  in.injectTouch(0, {640, 360}, TouchAction::Up);
  frame();
  frame();
  ASSERT_TRUE(field.isFocused());
  in.injectText("Bo");
  in.injectKey("Backspace", true);
  frame();
  // "Bo" less one Backspace leaves "B", so text and key injected before the same frame are applied
  // in order.
  EXPECT_EQ(field.text(), "B");
  EXPECT_TRUE(in.textInputActive());
  in.injectKey("Backspace", false);
  in.injectKey("Return", true);
  frame();
  EXPECT_FALSE(field.isFocused());
  // Focus ends in the frame that handles Return; text input is expected to be off one frame later.
  frame();
  EXPECT_FALSE(in.textInputActive());
}

}  // namespace fw::test
