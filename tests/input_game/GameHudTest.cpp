/*
 * Tests the real GameHud template together with the input system, from a key or finger to what the
 * game code reads. The layout test builds the HUD at several screen sizes and compares the
 * rectangles that HudTouchTargets reports. The others send keys, which become fingers on those
 * rectangles, or touch them directly, and then ask bl_MobileInput and the joystick for the result.
 * Input needs a frame or more to pass through, so each check comes after some steps. The UI and
 * the input system must be told the same screen size, or fingers would miss the controls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputWorld.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/input/HudTouchTargets.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MovementJoystick.h"

namespace fw {
namespace {

const std::vector<std::string> kButtons = {"Fire", "Jump",   "Aim",        "Crouch",   "Equip",
                                           "Gas",  "Reload", "PlayerList", "chatType", "enterchat"};

class GameHudTest : public InputWorld {
 protected:
  // Both sizes are set before the HUD is made, and two frames pass before any test uses its
  // controls.
  void open(Vec2 screen) {
    world->system<UiSystem>().setScreenSize(screen);
    input.setScreenSize(screen);
    hud = &world->instantiate("GameHud");
    frames(2);
  }
  void key(const char* name, bool down) {
    input.injectKey(name, down);
    frames(1);
  }

  InputSystem& input = world->system<InputSystem>();
  SceneObject* hud = nullptr;
};

TEST_F(GameHudTest, LaidOutOnScreenWithoutOverlapsAtPhoneAndDesktopSizes) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(2960, 1440), Vec2(1920, 1080), Vec2(1024, 768)}) {
    SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
    // Each size gets a fresh world. The scope makes it the current one, which the static lookups
    // below depend on because they are not told which world to search.
    World peer(WorldOptions{.name = "hud"});
    World::Scope s(peer);
    peer.system<UiSystem>().setScreenSize(screen);
    peer.system<InputSystem>().setScreenSize(screen);
    peer.instantiate("GameHud");
    peer.step(1.0 / 60);
    std::vector<ScreenRect> rects;
    for (const std::string& name : kButtons) {
      SCOPED_TRACE(name);
      ASSERT_NE(bl_MobileInput::Button(name), nullptr);
      const auto r = HudTouchTargets::buttonRect(name);
      ASSERT_TRUE(r.has_value());
      EXPECT_GE(r->min.x, 0);
      EXPECT_GE(r->min.y, 0);
      EXPECT_LE(r->max.x, screen.x);
      EXPECT_LE(r->max.y, screen.y);
      // At least a tenth of the screen height: 72 pixels at 1280 x 720.
      EXPECT_GE(r->size().y, screen.y * 0.1f);  // big enough for a thumb
      // Each rectangle is compared with the ones before it, so each pair is checked once.
      for (const ScreenRect& other : rects) EXPECT_TRUE(r->intersect(other).empty());
      rects.push_back(*r);
    }
    const auto stick = HudTouchTargets::joystick();
    ASSERT_TRUE(stick.has_value());
    // The stick has to start in the left 40 percent of the screen, below x 512 at a width of 1280,
    // and outside every button.
    EXPECT_LT(stick->start.x, screen.x * 0.4f);
    for (const ScreenRect& r : rects) EXPECT_FALSE(r.contains(stick->start));
  }
}

TEST_F(GameHudTest, ASceneGetsTheHudThroughItsSpawner) {
  SceneObject& holder = make("Holder", R"({"objects": [{"name": "HUD",
      "components": [{"type": "HudSpawner", "hud": "GameHud"}]}]})");
  // The spawner needs a frame to run; after it the HUD hangs under the object that holds the
  // spawner.
  frames(1);
  ASSERT_EQ(holder.transform().childCount(), 1);
  EXPECT_EQ(holder.transform().child(0).object().name(), "GameHud(Clone)");
  for (const std::string& name : kButtons) EXPECT_NE(bl_MobileInput::Button(name), nullptr) << name;
  EXPECT_NE(bl_MovementJoystick::Instance(), nullptr);
}

TEST_F(GameHudTest, DesktopKeysPressTheNamedButtons) {
  open({1280, 720});
  key("Space", true);
  EXPECT_TRUE(bl_MobileInput::GetButton("Jump"));
  key("Space", false);
  frames(1);
  EXPECT_FALSE(bl_MobileInput::GetButton("Jump"));
  EXPECT_TRUE(bl_MobileInput::GetButtonUp("Jump"));

  key("E", true);
  EXPECT_TRUE(bl_MobileInput::GetButtonDown("Equip"));
  // Reading the press uses it up: a second call in the same frame answers false.
  EXPECT_FALSE(bl_MobileInput::GetButtonDown("Equip"));
  key("E", false);
}

TEST_F(GameHudTest, MovementKeysWalkAndSprintOnTheJoystick) {
  open({2400, 1080});
  auto* stick = bl_MovementJoystick::Instance();
  ASSERT_NE(stick, nullptr);
  key("W", true);
  // The joystick finger lands on the centre first and moves out in a later frame, so one frame
  // would be too few.
  frames(3);
  // Walking pushes the stick to about 0.6 and does not count as running. With Left Shift it
  // reaches the rim, about 1, and does.
  EXPECT_NEAR(stick->Vertical(), 0.6f, 0.02f);
  EXPECT_FALSE(stick->isRunning());
  key("Left Shift", true);
  frames(3);
  EXPECT_NEAR(stick->Vertical(), 1, 0.02f);
  EXPECT_TRUE(stick->isRunning());
  key("W", false);
  key("Left Shift", false);
  frames(3);
  EXPECT_EQ(stick->Vertical(), 0);
}

TEST_F(GameHudTest, FingersOnTheJoystickAndPadBlockingButtonsDoNotLook) {
  open({1280, 720});
  // Without this the bindings could add fingers of their own; only the three injected here should
  // count.
  input.setBindingsEnabled(false);
  const Vec2 fire = HudTouchTargets::buttonRect("Fire")->center();
  const Vec2 jump = HudTouchTargets::buttonRect("Jump")->center();
  const Vec2 stick = HudTouchTargets::joystick()->start;
  input.injectTouch(1, stick, TouchAction::Down);
  input.injectTouch(2, jump, TouchAction::Down);
  frames(1);
  EXPECT_TRUE(bl_MobileInput::GetButton("Jump"));
  // -1 means that no finger is free to look: one holds the stick and the other is on Jump, which
  // keeps its finger to itself.
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), -1);
  input.injectTouch(3, fire, TouchAction::Down);  // Fire lets its finger look
  frames(1);
  EXPECT_TRUE(bl_MobileInput::GetButton("Fire"));
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), 3);
  // The fingers lift at (0, 0), far from where they went down. Their ids must still leave the
  // ignored list, which is empty two frames later.
  for (int f : {1, 2, 3}) input.injectTouch(f, {0, 0}, TouchAction::Up);
  frames(2);
  EXPECT_TRUE(bl_MobileInput::ignoredTouches().empty());
}

}  // namespace
}  // namespace fw
