// The scenario runner in the village, offline: steps at their time from the
// game scene's first frame, fingers through the HUD and the user interface,
// teleport and face, and steps that cannot be done reported while the run
// goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Content.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/LocalPlayer.h"
#include "game/input/HudTouchTargets.h"
#include "game/input/bl_MobileInput.h"
#include "game/player/Controller.h"
#include "tests/autoplay/AutoplayWorld.h"

namespace fw {
namespace {

// Drives the scenario runner in a world stepped by hand at 60 frames a second, and checks both
// what it reports and what its steps do to the player, the HUD and the interface. play() starts
// the script and loads the scene, but time passes only in frames() and seconds(); afterwards a
// test reads positions, touches, trace events and the captured log. The fixture gives each test a
// fresh world, while the angle test needs none and the clock test builds one for each case. Script
// times count from the scene's first frame, so world time runs one frame ahead of them.
class RunnerTest : public ::testing::Test, public AutoplayWorld {};

// Height is left out, so (0, 5, 0) and (3, 0, 4) are 5 apart. Player and target may have their
// origins at different heights.
float levelDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST(LookAngles, PointTheViewAtTheTarget) {
  // Yaw grows from +z toward +x and pitch is positive downward: (0, -1, 1) lies as far below as
  // ahead, which makes 45. A target straight below has no direction of its own on the level, and
  // yaw 0 is expected for it.
  struct Case {
    Vec3 target;
    float yaw, pitch;
  } cases[] = {{{0, 0, 2}, 0, 0},   {{3, 0, 0}, 90, 0},     {{0, 0, -1}, 180, 0},
               {{0, -1, 1}, 0, 45}, {{-1, 1, 0}, -90, -45}, {{0, -5, 0}, 0, 90}};
  for (const Case& c : cases) {
    const Vec2 a = lookAnglesToward(Vec3(0), c.target);
    EXPECT_NEAR(std::remainder(a.x - c.yaw, 360.0f), 0, 1e-3) << c.target.x;  // 180 and -180 are one
    EXPECT_NEAR(a.y, c.pitch, 1e-3) << c.target.y;
  }
}

TEST_F(RunnerTest, HoldJoystickAndLookGoThroughTheHudAtTheirTimes) {
  ScenarioRunner& runner = play(R"js([
    {"at": 0.5, "do": "hold", "button": "Fire", "for": 0.5},
    {"at": 1.5, "do": "joystick", "x": 0, "y": 1, "for": 1},
    {"at": 3, "do": "look", "dx": 9, "dy": 0, "over": 0.3},
    {"at": 4.5, "do": "quit"}])js");
  struct Sample {
    bool fire = false;
    Vec3 position{0};
    float yaw = 0;
  };
  // Frames are about 1.67 hundredths apart, so each gets its own key but not every number has one:
  // they fall on 45, 47, 48, 50. The checks therefore use lower_bound, which takes the first
  // sample at or after the wanted time.
  std::map<int, Sample> at;  // by clock, in hundredths of a second
  // The limit of 10 s ends the loop if the quit step does not work; the assertion after it then
  // reports that.
  while (!world->quitRequested() && world->time().time() < 10) {
    frames(1);
    if (!runner.clockStarted()) continue;
    const Controller* me = localController(*world);
    ASSERT_NE(me, nullptr);
    at[int(std::lround(runner.clock() * 100))] = {bl_MobileInput::GetButton("Fire"), me->transform().position(),
                                                  me->horizontalAngle()};
  }
  ASSERT_TRUE(world->quitRequested());
  EXPECT_NEAR(runner.clock(), 4.5, kFrame + 1e-6);

  // The clock counts from the scene's first frame, when the player spawned.
  const auto clock = events("script_clock");
  ASSERT_EQ(clock.size(), 1u);
  EXPECT_NEAR(clock[0]["origin"].get<double>(), kFrame, 1e-9);
  const double ats[] = {0.5, 1.5, 3, 4.5};
  const auto steps = events("step");
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // The trace carries world time, one frame ahead of the script's clock: the step at 0.5 is
    // traced at about 0.5167. A step may come up to one frame late, but not early.
    const double t = steps[i]["t"].get<double>() - kFrame;
    EXPECT_GE(t, ats[i] - 1e-3) << i;
    EXPECT_LT(t, ats[i] + kFrame + 1e-3) << i;
    EXPECT_TRUE(steps[i]["ok"].get<bool>()) << i;
  }
  EXPECT_TRUE(errors().empty()) << errors().front();

  // Fire is held from 0.5 s for half a second, through the HUD's button.
  EXPECT_FALSE(at.lower_bound(45)->second.fire);
  // The samples at 0.53 and 0.97 lie a little inside the hold, those at 0.45 and 1.05 a little
  // outside, so a frame of delay at either end does not matter.
  EXPECT_TRUE(at.lower_bound(53)->second.fire);
  EXPECT_TRUE(at.lower_bound(97)->second.fire);
  EXPECT_FALSE(at.lower_bound(105)->second.fire);
  // Full deflection runs: about 7 m in the second the stick is held, forward (+z).
  const Vec3 walked = at.lower_bound(280)->second.position - at.lower_bound(150)->second.position;
  // The span from 1.5 to 2.8 s holds the whole second of the stick and ends before the look at 3
  // s, so a turn cannot bend the path.
  EXPECT_GT(walked.z, 5.5f);
  EXPECT_NEAR(walked.x, 0, 0.3f);
  // Nine pixels right on the look pad turn the view right; it stays put once the finger is up.
  const float turned = at.lower_bound(400)->second.yaw - at.lower_bound(290)->second.yaw;
  // A wide range on purpose: it pins the direction and the rough size of the turn, not an exact
  // sensitivity.
  EXPECT_GT(turned, 15);
  EXPECT_LT(turned, 45);
  // Both samples lie between the end of the look at 3.3 s and the quit at 4.5 s.
  EXPECT_NEAR(at.lower_bound(440)->second.yaw, at.lower_bound(400)->second.yaw, 0.05f);
}

TEST_F(RunnerTest, LookAndDragFingersMoveThenLiftTheFrameAfterTheirLastMove) {
  play(R"js([
    {"at": 0.2, "do": "look", "dx": 6, "dy": -3, "over": 0.1},
    {"at": 0.6, "do": "drag", "from": [640, 650], "to": [700, 600], "over": 0.2}])js");
  struct Seen {
    std::vector<TouchPhase> phases;
    Vec2 first{0}, last{0}, moved{0}, lastDelta{0};
  };
  // Ordered by finger id, so begin() is the look finger and rbegin() the drag finger, provided
  // there are exactly two; the count is asserted before they are used.
  std::map<int, Seen> fingers;
  // 90 frames are 1.5 s, well past the end of the drag at 0.8 s, so both fingers have been lifted.
  for (int i = 0; i < 90; ++i) {
    frames(1);
    for (const Touch& t : world->system<InputSystem>().touches()) {
      if (t.fingerId < SyntheticFingers::kLookFinger) continue;
      Seen& s = fingers[t.fingerId];
      if (s.phases.empty()) s.first = t.position;
      s.phases.push_back(t.phase);
      s.last = t.position;
      s.moved += t.deltaPosition;
      s.lastDelta = t.deltaPosition;
    }
  }
  ASSERT_EQ(fingers.size(), 2u);
  const Seen& look = fingers.begin()->second;
  const Seen& drag = fingers.rbegin()->second;
  for (const Seen* s : {&look, &drag}) {
    // Began, at least one move, and Ended. With fewer, the last but one phase could be the first
    // touch itself.
    ASSERT_GE(s->phases.size(), 3u);
    EXPECT_EQ(s->phases.front(), TouchPhase::Began);
    EXPECT_EQ(s->phases.back(), TouchPhase::Ended);
    // The frame before the lift is its last move, so the lift itself moves nothing.
    EXPECT_EQ(s->phases[s->phases.size() - 2], TouchPhase::Moved);
    EXPECT_EQ(s->lastDelta, Vec2(0));
  }
  EXPECT_EQ(fingers.begin()->first, SyntheticFingers::kLookFinger);
  // The moves of all frames are summed and compared exactly, so the runner has to spend the whole
  // distance and leave no rounding remainder.
  EXPECT_EQ(look.moved, Vec2(6, -3));
  EXPECT_EQ(drag.first, Vec2(640, 650));
  EXPECT_EQ(drag.last, Vec2(700, 600));
  // 0.2 s at 60 frames a second is 12 frames.
  EXPECT_GE(drag.phases.size(), 12u) << "about 0.2 s of moves";
  EXPECT_TRUE(world->system<InputSystem>().touches().empty());
}

TEST_F(RunnerTest, StepsThatCannotBeDoneAreErrorLinesAndTheRunGoesOn) {
  // The rows run in order in one world and depend on it: the first press of Jump works and leaves
  // the button down, which is why the second is refused. Quit stands last because it ends the run.
  struct Case {
    std::string step;
    std::string error;  // empty: it works
  } cases[] = {
      {R"js("do": "tap", "button": "NoSuchButton")js", "no on-screen button \"NoSuchButton\" is shown"},
      {R"js("do": "release", "button": "Fire")js", "the button \"Fire\" is not pressed"},
      {R"js("do": "press", "button": "Jump")js", ""},
      {R"js("do": "press", "button": "Jump")js", "the button \"Jump\" is already pressed"},
      {R"js("do": "click", "widget": "NoSuchWidget")js", "no active object \"NoSuchWidget\""},
      {R"js("do": "click", "widget": "Spawner")js", "the object \"Spawner\" is not a user-interface element"},
      {R"js("do": "click", "widget": "LookArea")js", "nothing takes a touch at the widget \"LookArea\""},
      {R"js("do": "click", "widget": "Recall")js", ""},
      {R"js("do": "type", "text": "hi")js", "no text field has the focus"},
      {R"js("do": "teleport", "to": "Nowhere")js", "no active object \"Nowhere\""},
      {R"js("do": "face", "to": "Nowhere")js", "no active object \"Nowhere\""},
      {R"js("do": "quit")js", ""},
  };
  std::string text = "[";
  // Each row gets its time from its index, 0.1 s apart, so row 3 starts with "at": 0.300000. The
  // twelfth and last comes at 1.1 s, inside the 2 s played below.
  for (size_t i = 0; i < std::size(cases); ++i)
    text += (i ? ",\n" : "") + std::string("{\"at\": ") + std::to_string(0.1 * double(i)) + ", " + cases[i].step + "}";
  ScenarioRunner& runner = play(text + "]");
  seconds(2);
  ASSERT_TRUE(world->quitRequested());
  const auto steps = events("step");
  // A refused step leaves a trace event too, with "ok" false, so there is one event for each row.
  ASSERT_EQ(steps.size(), std::size(cases));
  int failures = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(steps[i]["ok"].get<bool>(), c.error.empty()) << c.step;
    const std::string kind = steps[i]["do"].get<std::string>();
    if (c.error.empty()) continue;
    ++failures;
    EXPECT_TRUE(logs->contains("scenario step " + std::to_string(i) + " (" + kind + "): " + c.error)) << c.step;
  }
  // Nine of the twelve rows fail. The runner's count, the number of error lines in the log and the
  // closing message must agree on that, so each failure is logged once and nothing else logs an
  // error.
  EXPECT_EQ(runner.failures(), failures);
  EXPECT_EQ(int(errors().size()), failures);
  // What the program can end with, so such a run does not pass for a good one.
  EXPECT_EQ(autoplayFailure(*world), std::to_string(failures) + " of " + std::to_string(std::size(cases)) +
                                         " scenario steps could not be carried out");
}

TEST(ScenarioClock, WaitsForTheGameScene) {
  struct Case {
    std::string scene;
    bool offline;
    bool starts;
  } cases[] = {
      {"SampleScene", true, true},
      // No player can appear: the first scene's first frame counts.
      {"Demo", false, true},
      // A spawner but no room to spawn in: no game scene yet.
      {"SampleScene", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + (c.offline ? " offline" : ""));
    World world({.headless = true, .name = "clock"});
    World::Scope s(world);
    world.log().setStderrEnabled(false);
    ScenarioRunner& runner = world.system<ScenarioRunner>();
    runner.start(Scenario::parse(R"js([{"at": 0.5, "do": "quit"}])js", "test.json"));
    if (c.offline) startOfflineRoom(world);
    world.loadScene(c.scene);
    // 120 frames are 2 s, four times what the quit at 0.5 s needs, so a clock still standing after
    // them is taken as not starting.
    for (int i = 0; i < 120 && !world.quitRequested(); ++i) world.step(kFrame);
    EXPECT_EQ(runner.clockStarted(), c.starts);
    ASSERT_EQ(world.quitRequested(), c.starts);
    // Quit at 0.5 s from the scene's first frame.
    if (c.starts) {
      EXPECT_GE(world.time().time() - kFrame, 0.5 - 1e-6);
      EXPECT_LT(world.time().time() - kFrame, 0.5 + kFrame);
      // An empty text means that nothing went wrong.
      EXPECT_EQ(autoplayFailure(world), "");
    } else {
      EXPECT_EQ(
          autoplayFailure(world),
          "the run ended before scenario step 0 (no game scene was reached, so the scenario clock never started)");
    }
  }
}

TEST_F(RunnerTest, TeleportStandsThePlayerBesideTheObjectAndFaceHoldsTheView) {
  play(R"js([
    {"at": 2, "do": "teleport", "to": "GasLighter(Clone)"},
    {"at": 2.5, "do": "face", "to": "GasLighter(Clone)"},
    {"at": 4, "do": "teleport", "to": "ItemPetasan(Clone)", "offset": 2.5},
    {"at": 4, "do": "face", "to": "ItemPetasan(Clone)"}])js");
  // Stops just short of the first teleport, to note the height at which the player stands by
  // itself.
  seconds(1.9);
  Controller* me = localController(*world);
  ASSERT_NE(me, nullptr);
  const float standingY = me->transform().position().y;
  // The cosine of the angle between the camera's direction and the line from the eye to the
  // target: 1 is dead on, and 0.995 allows about 5.7 degrees.
  const auto facing = [&](const SceneObject& target) {
    const Vec3 eye = me->CameraPosition->transform().position();
    return glm::dot(me->MainCamera->object().transform().forward(),
                    glm::normalize(target.transform().position() - eye));
  };

  // Now at 2.4 s, after the teleport and before the face step.
  seconds(0.5);
  const SceneObject* lighter = world->findByName("GasLighter(Clone)");
  ASSERT_NE(lighter, nullptr);
  // The step gives no offset, so the default of 1 m applies.
  EXPECT_NEAR(levelDistance(me->transform().position(), lighter->transform().position()), 1, 0.05f);
  EXPECT_TRUE(me->getComponent<CharacterMover>()->isGrounded());
  EXPECT_NEAR(me->transform().position().y, standingY, 0.3f) << "on the ground, not in it or above it";

  seconds(1.4);  // the view still looks where face turned it
  EXPECT_GT(facing(*lighter), 0.995f);

  // Both steps at 4 s have run by now. The teleport is written first, so face has to aim from the
  // new place; aimed from the old one, the view would miss.
  seconds(0.5);
  const SceneObject* cracker = world->findByName("ItemPetasan(Clone)");
  EXPECT_NEAR(levelDistance(me->transform().position(), cracker->transform().position()), 2.5f, 0.05f);
  EXPECT_GT(facing(*cracker), 0.995f);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(RunnerTest, ClickTypeAndKeysReachTheUserInterface) {
  ScenarioRunner& runner = play(R"js([
    {"at": 0.2, "do": "click", "widget": "NameField"},
    {"at": 0.3, "do": "type", "text": "hello"},
    {"at": 0.4, "do": "key", "key": "Enter"},
    {"at": 0.5, "do": "click", "widget": "Go"},
    {"at": 0.6, "do": "click", "widget": "Hidden"},
    {"at": 0.7, "do": "type", "text": "late"},
    {"at": 0.8, "do": "tap", "button": "Reload"}])js");
  // Makes the JSON of one 160 by 50 box near the top edge of its parent. The extra components
  // follow the Image entry in the same array, so they have to begin with a comma.
  const auto box = [](const std::string& name, int x, const std::string& more) {
    return R"js({"name": ")js" + name + R"js(", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1],
        "anchorMax": [0.5, 1], "anchoredPosition": [)js" +
           std::to_string(x) + R"js(, -60], "sizeDelta": [160, 50]}, {"type": "Image"})js" + more + "]}";
  };
  // Hidden and Cover share x = 200, and Cover comes later among the children, so it lies on top
  // and takes the touch. The others, at -200 and 0, are 40 pixels clear of their neighbours.
  world->content().templateFromText(
      "TestForm", R"js({"objects": [{"name": "TestForm", "components": [{"type": "Canvas", "sortingOrder": 30},
      {"type": "RectTransform"}], "children": [)js" +
                      box("NameField", -200, R"js(, {"type": "InputField"})js") + "," +
                      box("Go", 0, R"js(, {"type": "Button"})js") + "," +
                      box("Hidden", 200, R"js(, {"type": "Button"})js") + "," + box("Cover", 200, "") + "]}]}");
  SceneObject& form = world->instantiate("TestForm");
  // Something over an on-screen button takes its touches.
  frames(1);  // the HUD laid out
  const std::optional<ScreenRect> reload = HudTouchTargets::buttonRect("Reload");
  ASSERT_TRUE(reload);
  SceneObject& cover = world->createObject("ReloadCover", &form);
  RectTransform& coverRect = RectTransform::of(cover);
  // With both anchors in the parent's corner the position counts from there, so the button's
  // centre can be used as it is.
  coverRect.setAnchors(Vec2(0), Vec2(0));
  coverRect.setAnchoredPosition(reload->center());
  coverRect.setSizeDelta(Vec2(40));
  cover.addComponent<Image>();
  int go = 0, hidden = 0;
  // The listeners are added after a single frame, before the first step at 0.2 s, so no click is
  // missed.
  form.transform().find("Go")->object().getComponent<Button>()->onClick().addListener([&] { ++go; });
  form.transform().find("Hidden")->object().getComponent<Button>()->onClick().addListener([&] { ++hidden; });
  seconds(1.5);

  const InputField* field = form.transform().find("NameField")->object().getComponent<InputField>();
  // "late" is typed at 0.7 s, when Enter has already ended the editing, so the text stays "hello".
  EXPECT_EQ(field->text(), "hello");
  EXPECT_FALSE(field->isFocused()) << "Return ends editing";
  EXPECT_EQ(go, 1);
  EXPECT_EQ(hidden, 0);
  // The two covered targets and the typing without focus. Each is named with its step number
  // below, counted from 0.
  EXPECT_EQ(runner.failures(), 3);
  EXPECT_TRUE(logs->contains("scenario step 4 (click): the widget \"Hidden\" is covered by \"Cover\""));
  EXPECT_TRUE(logs->contains("scenario step 5 (type): no text field has the focus"));
  EXPECT_TRUE(logs->contains("scenario step 6 (tap): the button \"Reload\" is covered by \"ReloadCover\""));
}

}  // namespace
}  // namespace fw
