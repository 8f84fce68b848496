#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "tests/input/InputFixture.h"

namespace fw::test {
namespace {

class BindingsTest : public InputFixture {
 protected:
  // Fixed places in screen pixels, in place of a real HUD. The jump rectangle is centred on (1140,
  // 140), the look pad on (950, 350), and the stick moves up to 100 pixels from (200, 200).
  const ScreenRect jumpRect{{1100, 100}, {1180, 180}};
  const JoystickTarget stick{{200, 200}, 100};
  const ScreenRect lookPad{{700, 100}, {1200, 600}};

  void SetUp() override {
    // The input system asks through these callbacks where a control is. No value means the control
    // is not on screen, and here every button but Jump answers that way.
    in.setTouchTargets({.button = [this](const std::string& name) -> std::optional<ScreenRect> {
                          if (name == "Jump") return jumpRect;
                          return std::nullopt;
                        },
                        .joystick = [this] { return std::optional<JoystickTarget>(stick); },
                        .lookPad = [this] { return std::optional<ScreenRect>(lookPad); }});
  }
  // A button's finger id is the base plus the binding's index in the list. Finding the index by
  // name keeps the tests right when the list is reordered; -1 means that no binding names Jump.
  int jumpFinger() const {
    const auto& b = in.bindings().buttons;
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i].button == "Jump") return InputSystem::kButtonFingerBase + int(i);
    }
    return -1;
  }
};

TEST_F(BindingsTest, AKeyPressesTheNamedButtonAtItsRectangle) {
  in.injectKey("Space", true);
  frame();
  const Touch* t = finger(jumpFinger());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, jumpRect.center());
  frame();
  EXPECT_EQ(finger(jumpFinger())->phase, TouchPhase::Stationary);
  in.injectKey("Space", false);
  frame();
  EXPECT_EQ(finger(jumpFinger())->phase, TouchPhase::Ended);
  // The Ended phase lasts one frame, and after the next the finger no longer exists. That is why
  // the finger is looked up anew each time and not kept from an earlier frame.
  frame();
  EXPECT_EQ(finger(jumpFinger()), nullptr);
}

TEST_F(BindingsTest, AButtonThatIsNotShownIsNotPressed) {
  in.injectKey("R", true);  // Reload: no rectangle
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(BindingsTest, MovementKeysDriveTheJoystickFinger) {
  struct Case {
    std::vector<std::string> keys;
    Vec2 offset;
  };
  const float walk = in.bindings().joystick.walkDeflection;
  // Offsets are in pixels from the stick's centre, whose radius is 100. Walking uses a fraction of
  // the radius and Left Shift the whole of it. The diagonal is normalized first, so W+D goes as
  // far as W alone, about 70.7 * walk on each axis.
  const std::vector<Case> cases = {
      {{"W"}, {0, 100 * walk}},
      {{"S"}, {0, -100 * walk}},
      {{"A"}, {-100 * walk, 0}},
      {{"W", "Left Shift"}, {0, 100}},
      {{"W", "D"}, glm::normalize(Vec2(1, 1)) * 100.0f * walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front() + (c.keys.size() > 1 ? "+" + c.keys[1] : ""));
    for (const auto& k : c.keys) in.injectKey(k, true);
    frame();
    const Touch* t = finger(InputSystem::kJoystickFinger);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    // The finger first lands on the centre and moves out a frame later, so that there is a start
    // point to drag from.
    EXPECT_EQ(t->position, stick.start);
    frame();
    t = finger(InputSystem::kJoystickFinger);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_NEAR(t->position.x, stick.start.x + c.offset.x, 1e-3);
    EXPECT_NEAR(t->position.y, stick.start.y + c.offset.y, 1e-3);
    for (const auto& k : c.keys) in.injectKey(k, false);
    frame();
    EXPECT_EQ(finger(InputSystem::kJoystickFinger)->phase, TouchPhase::Ended);
    // This extra frame clears the ended finger; without it the next case would not start from an
    // empty screen.
    frame();
  }
}

TEST_F(BindingsTest, TheMouseWithTheRightButtonHeldDrivesTheLookFinger) {
  in.injectMouseButton(1, true, {600, 300});
  frame();
  const Touch* t = finger(InputSystem::kLookFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position, lookPad.center());
  in.injectMouseMove({600, 300}, {12, -5});
  frame();
  t = finger(InputSystem::kLookFinger);
  EXPECT_EQ(t->phase, TouchPhase::Moved);
  // Mouse pixels scaled by the look binding's sensitivity.
  const float k = in.bindings().look.sensitivity;
  // With a sensitivity of 0 the two comparisons below would expect no motion at all, so it must be
  // positive.
  EXPECT_GT(k, 0);
  EXPECT_NEAR(t->deltaPosition.x, 12 * k, 1e-3);
  EXPECT_NEAR(t->deltaPosition.y, -5 * k, 1e-3);
  frame();
  EXPECT_EQ(finger(InputSystem::kLookFinger)->phase, TouchPhase::Stationary);
  in.injectMouseButton(1, false, {600, 300});
  frame();
  EXPECT_EQ(finger(InputSystem::kLookFinger)->phase, TouchPhase::Ended);
}

TEST_F(BindingsTest, SuspendedBindingsLiftTheirFingers) {
  in.injectKey("Space", true);
  in.injectKey("W", true);
  frame();
  frame();
  // One finger is for Jump and one for the joystick.
  EXPECT_EQ(in.touchCount(), 2);
  in.setBindingsSuspended(true);  // a text field took the keys
  frame();
  EXPECT_EQ(finger(jumpFinger())->phase, TouchPhase::Ended);
  EXPECT_EQ(finger(InputSystem::kJoystickFinger)->phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  // Suspending lifts the fingers only. The key itself still reads as held, because nobody has
  // released it.
  EXPECT_TRUE(in.getKey("W"));
}

TEST(DesktopBindingsFile, TheShippedFileReadsAndMatchesTheDefaults) {
  const auto b = DesktopBindings::load(ContentLibrary::defaultRoot() / "input" / "bindings.json");
  const auto d = DesktopBindings::defaults();
  // The loop below indexes both lists by the same number, so a difference in length has to end the
  // test here.
  ASSERT_EQ(b.buttons.size(), d.buttons.size());
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    EXPECT_EQ(b.buttons[i].key, d.buttons[i].key);
    EXPECT_EQ(b.buttons[i].button, d.buttons[i].button);
    EXPECT_EQ(b.buttons[i].whenPointerLocked, d.buttons[i].whenPointerLocked);
  }
  EXPECT_EQ(b.joystick.up, d.joystick.up);
  EXPECT_EQ(b.joystick.sprint, d.joystick.sprint);
  EXPECT_FLOAT_EQ(b.joystick.walkDeflection, d.joystick.walkDeflection);
  EXPECT_EQ(b.look.mouseButton, d.look.mouseButton);
}

TEST(DesktopBindingsFile, MistakesAreNamed) {
  // Each text holds one mistake, paired with words its error must contain. A misspelled section
  // such as "lok" is refused rather than ignored.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"buttons": [{"key": "Space"}]})", "needs a \"button\""},
      {R"({"buttons": {"key": "Space"}})", "must be a list"},
      {R"({"joystick": {"up": 3}})", "joystick.up"},
      {R"({"joystick": {"walkDeflection": 2}})", "between 0 and 1"},
      {R"({"look": {"mouseButton": 7}})", "look.mouseButton"},
      {R"({"lok": {}})", "no setting \"lok\""},
  };
  for (const auto& [text, reason] : cases) {
    try {
      DesktopBindings::parse(Json::parse(text), "bindings.json");
      // Reached only when parse accepted the bad text. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted " << text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bindings.json"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace fw::test
