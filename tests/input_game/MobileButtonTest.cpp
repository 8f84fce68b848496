#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputWorld.h"
#include "engine/ui/Image.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"

namespace fw {
namespace {

using State = bl_MobileButton::ButtonState;

// The name serves as both object name and ButtonName. The extra text is placed straight after the
// name's closing quote, so it has to begin with a comma when it isn't empty.
std::string buttonJson(const std::string& name, const std::string& extra = "") {
  return R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "bl_MobileButton", "ButtonName": ")" +
         name + "\"" + extra + "}]}]}";
}

class MobileButtonTest : public InputWorld {
 protected:
  // Names must differ within one test, because the registry keeps the first button of a name and
  // the polls would then reach that one.
  bl_MobileButton& button(const std::string& name, const std::string& extra = "") {
    return *make(name, buttonJson(name, extra)).getComponent<bl_MobileButton>();
  }
  // D pointer down, U pointer up, p pressed-poll, r released-poll, h held-poll,
  // e the pressed-poll that reads releases too.
  // Returns the answers of the polls, one letter per poll: t or f.
  std::string run(bl_MobileButton& b, const std::string& script) {
    std::string answers;
    // No frame is stepped between letters, so a script tests the order of calls and not the
    // passing of time. Letters outside the five known ones do nothing.
    for (char c : script) {
      switch (c) {
        case 'D': b.pointerDown(0); break;
        case 'U': b.pointerUp(0); break;
        case 'p': answers += bl_MobileInput::GetButtonDown(b.ButtonName) ? 't' : 'f'; break;
        case 'r': answers += bl_MobileInput::GetButtonUp(b.ButtonName) ? 't' : 'f'; break;
        case 'h': answers += bl_MobileInput::GetButton(b.ButtonName) ? 't' : 'f'; break;
      }
    }
    return answers;
  }
};

// One transition: the setup script brings a new button to a state, the event is applied once, and
// the state, both flags and the answer are compared.
struct Row {
  const char* what;
  const char* setup;  // brings the button to the row's starting state
  char event;
  State to;
  bool click;   // hasDispatchClick afterwards
  bool up;      // hasDispatchUp afterwards
  char answer;  // '-' for events that are not polls
};

TEST_F(MobileButtonTest, PressStateTableRowByRow) {
  const std::vector<Row> rows = {
      {"idle, pointer down", "", 'D', State::Click, false, false, '-'},
      {"up with U set, pointer down keeps flags", "DUr", 'D', State::Click, false, true, '-'},
      {"click with C set, pointer down is a new press: C cleared", "Dp", 'D', State::Click, false, false, '-'},
      {"up with C set, pointer down is a new press: C cleared", "DpU", 'D', State::Click, false, false, '-'},
      {"up with U set after a new release, pointer up clears U", "DUrD", 'U', State::Up, false, false, '-'},
      {"down, pointer up", "Dpp", 'U', State::Up, false, false, '-'},
      {"click with C set, pointer up keeps C", "Dp", 'U', State::Up, true, false, '-'},
      {"click, C false: pressed-poll reports", "D", 'p', State::Click, true, false, 't'},
      {"click, C true: pressed-poll consumes", "Dp", 'p', State::Down, false, false, 'f'},
      {"click clears U on pressed-poll", "DUrD", 'p', State::Click, true, false, 't'},
      {"down: pressed-poll answers false", "Dpp", 'p', State::Down, false, false, 'f'},
      {"up, U false: released-poll reports and clears C", "DpU", 'r', State::Up, false, true, 't'},
      {"up, U true: released-poll consumes", "DUr", 'r', State::Idle, false, false, 'f'},
      {"idle: pressed-poll changes nothing", "", 'p', State::Idle, false, false, 'f'},
      {"up: pressed-poll changes nothing", "DpU", 'p', State::Up, true, false, 'f'},
      {"idle: released-poll changes nothing", "", 'r', State::Idle, false, false, 'f'},
      {"click: released-poll changes nothing", "DUrD", 'r', State::Click, false, true, 'f'},
      {"down: released-poll changes nothing", "Dpp", 'r', State::Down, false, false, 'f'},
      {"click: held", "D", 'h', State::Click, false, false, 't'},
      {"down: held", "Dpp", 'h', State::Down, false, false, 't'},
      {"up: not held", "DU", 'h', State::Up, false, false, 'f'},
      {"idle: not held", "", 'h', State::Idle, false, false, 'f'},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bl_MobileButton& b = button("B" + std::to_string(n++));
    run(b, row.setup);
    const std::string answer = run(b, std::string(1, row.event));
    EXPECT_EQ(b.buttonState(), row.to);
    EXPECT_EQ(b.hasDispatchClick(), row.click);
    EXPECT_EQ(b.hasDispatchUp(), row.up);
    EXPECT_EQ(answer.empty() ? '-' : answer[0], row.answer);
  }
}

TEST_F(MobileButtonTest, PressSequencesAcrossFrames) {
  struct Case {
    const char* what;
    const char* script;
    const char* answers;
  };
  const std::vector<Case> cases = {
      // One poller a frame: the press shows once; held until the release.
      {"press polled every frame", "DhphphpUhr", "tttftfft"},
      // A tap released before any pressed-poll is never a press, only a release.
      {"unconsumed tap", "DUpprrr", "fftff"},
      // The first press was reported but never consumed (nobody reads
      // releases): the next press is still reported, once.
      {"every tap is reported when nobody reads releases", "DpUDppUDp", "ttft"},
      // A released-poll in between clears the flag.
      {"released-poll clears the kept flag", "DpUrDp", "ttt"},
      // Quick taps polled once a frame: each is reported once.
      {"each tap", "DpUpDpUppp", "tftfff"},
      {"held over frames", "DpppUpDp", "tffft"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bl_MobileButton& b = button("S" + std::to_string(n++));
    EXPECT_EQ(run(b, c.script), c.answers);
  }
}

TEST_F(MobileButtonTest, TwoComponentsPollingOnePressInAFrame) {
  // Polls once a frame and keeps the answers, so index 0 is the frame before the press.
  class Poller : public Component {
   public:
    std::vector<bool> seen;
    void onFrame() override { seen.push_back(bl_MobileInput::GetButtonDown("Equip")); }
  };
  bl_MobileButton& equip = button("Equip");
  auto& first = world->createObject("First").addComponent<Poller>();
  auto& second = world->createObject("Second").addComponent<Poller>();
  auto& third = world->createObject("Third").addComponent<Poller>();
  frames(1);
  // The press falls between frames, so the following frame is the first in which it can be seen.
  equip.pointerDown(3);
  frames(2);
  // Creation order decides: only the first poller of the frame sees the press.
  EXPECT_EQ(first.seen, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(second.seen, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(third.seen, (std::vector<bool>{false, false, false}));
  // Down is reached within one frame: the first poller's call sets the click flag, the second's
  // consumes it, and the third already finds the button in Down.
  EXPECT_EQ(equip.buttonState(), State::Down);
}

TEST_F(MobileButtonTest, ClickListenersRunOnEveryPressOnly) {
  bl_MobileButton& aim = button("Aim");
  int clicks = 0;
  // Listeners are called from pointerDown itself, so no poll and no frame is needed for them to
  // run.
  const ListenerId id = aim.AddOnClickListener([&] { ++clicks; });
  aim.pointerDown(1);
  aim.pointerUp(1);
  aim.pointerDown(1);
  EXPECT_EQ(clicks, 2);
  // The id from adding is the handle for removal; the third press below then leaves the count at
  // 2.
  aim.RemoveOnClickListener(id);
  aim.pointerUp(1);
  aim.pointerDown(1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(MobileButtonTest, DisabledWhileHeldStaysHeld) {
  bl_MobileButton& jump = button("Jump");
  jump.pointerDown(0);
  // Disabling doesn't release the button. The held state lasts until a pointerUp, which still
  // works on the disabled component.
  jump.setEnabled(false);
  frames(3);
  EXPECT_TRUE(bl_MobileInput::GetButton("Jump"));
  jump.pointerUp(0);
  EXPECT_FALSE(bl_MobileInput::GetButton("Jump"));
}

TEST_F(MobileButtonTest, PressAnimationRunsTheCurveToItsEnd) {
  // The curve gives the icon's scale over the transition: 1 at its start and 0.5 at its end.
  SceneObject& root = make("Anim", R"({"objects": [{"name": "Anim",
      "components": [{"type": "bl_MobileButton", "ButtonName": "Anim", "transitionDuration": 0.1,
                      "animatedChild": {"object": "Anim/Icon"},
                      "animationCurve": {"keys": [[0, 1, 0, 0], [1, 0.5, 0, 0]]}}],
      "children": [{"name": "Icon"}]}]})");
  auto& b = *root.getComponent<bl_MobileButton>();
  Transform& icon = *root.transform().find("Icon");
  b.pointerDown(0);
  // Ten steps of 0.02 s make 0.2 s, twice the transition time of 0.1 s, so the animation has
  // surely reached its end.
  frames(10, 0.02);
  EXPECT_NEAR(icon.localScale().x, 0.5f, 1e-4f);
  // Release brings the scale back to the curve's start value, 1.
  b.pointerUp(0);
  frames(10, 0.02);
  EXPECT_NEAR(icon.localScale().x, 1.0f, 1e-4f);
}

TEST_F(MobileButtonTest, TintsCrossFadeInUnscaledTime) {
  SceneObject& o = make("Tinted", R"({"objects": [{"name": "Tinted", "components": [
      {"type": "RectTransform"}, {"type": "Image", "color": [1, 0.5, 0, 1]},
      {"type": "bl_MobileButton", "ButtonName": "Tinted", "buttonGraphics": [{"object": "Tinted"}],
       "normalColor": [0.5, 0.5, 0.5, 0.5], "touchColor": [1, 1, 1, 1], "transitionDuration": 0.1}]}]})");
  auto& image = *o.getComponent<Image>();
  auto& b = *o.getComponent<bl_MobileButton>();
  // The tint is set at once on registration; the image's own colour stays.
  EXPECT_EQ(image.tint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(image.color(), (Color{1, 0.5f, 0, 1}));
  // With scaled time the fade would stand still here, because each step would add 0 seconds.
  world->setTimeScale(0);  // a paused game still shows presses
  b.pointerDown(0);
  frames(10, 0.02);
  // Exact equality holds because the fade ends on the target colour itself and not merely near it.
  EXPECT_EQ(image.tint(), Color::white());
  b.pointerUp(0);
  frames(10, 0.02);
  EXPECT_EQ(image.tint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace fw
