#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputWorld.h"
#include "engine/core/Content.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_TouchBloquer.h"

namespace fw {
namespace {

// Object name and ButtonName are separate here, so two different objects can claim one button
// name.
std::string buttonJson(const std::string& object, const std::string& name, bool blockTouchPad = false) {
  return R"({"objects": [{"name": ")" + object + R"(", "components": [{"type": "bl_MobileButton", "ButtonName": ")" +
         name + R"(", "blockTouchPad": )" + (blockTouchPad ? "true" : "false") + "}]}]}";
}

// These are the texts searched for in the log, so a change of wording in the game must be made
// here too.
const std::string kDuplicate =
    "A button with the name 'Fire' is already registered, buttons with the same name are not allowed.";
const std::string kUnknown = "The button 'Fire' is not registered in the mobile input buttons.";

class MobileInputTest : public InputWorld {};

TEST_F(MobileInputTest, DuplicateNamesKeepTheFirstAndRemovalGoesByName) {
  LogCapture log(world->log());
  SceneObject& first = make("FireA", buttonJson("FireA", "Fire"));
  SceneObject& second = make("FireB", buttonJson("FireB", "Fire"));
  auto& a = *first.getComponent<bl_MobileButton>();
  auto& b = *second.getComponent<bl_MobileButton>();
  EXPECT_EQ(log.count(kDuplicate), 1);
  EXPECT_EQ(bl_MobileInput::Button("Fire"), &a);
  // The refused button still counts itself as registered, which fits the removal below: when it
  // goes, it takes the name with it.
  EXPECT_TRUE(b.isRegistered());

  b.pointerDown(0);  // the refused one is reachable only through itself
  // The lookup by name reaches the first button, which was never pressed, so the press on the
  // second is not seen.
  EXPECT_FALSE(bl_MobileInput::GetButton("Fire"));
  EXPECT_TRUE(b.isButton());

  // Destroying the second removes the name, although the first holds it.
  world->destroy(second);
  frames(1);
  EXPECT_EQ(bl_MobileInput::Button("Fire"), nullptr);
  // Clearing makes the next count cover just the poll that follows.
  log.clear();
  EXPECT_FALSE(bl_MobileInput::GetButton("Fire"));
  EXPECT_EQ(log.count(kUnknown), 1);
  (void)a;
}

TEST_F(MobileInputTest, UnknownNamesWarnOnEveryPollAndAnswerFalse) {
  LogCapture log(world->log());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(bl_MobileInput::GetButton("Fire"));
    EXPECT_FALSE(bl_MobileInput::GetButtonDown("Fire"));
    EXPECT_FALSE(bl_MobileInput::GetButtonUp("Fire"));
  }
  // Three rounds of three polls give 9, so the warning is not limited to the first miss.
  EXPECT_EQ(log.count(kUnknown), 9);
  // Button() looks up silently.
  EXPECT_EQ(bl_MobileInput::Button("Fire"), nullptr);
  EXPECT_EQ(log.count(kUnknown), 9);
}

TEST_F(MobileInputTest, AnEntryOutlivesItsDestroyedObjectOnlyWhileNotLocal) {
  // A name removed when its local HUD goes lets the next scene's button take it.
  SceneObject& hud = make("Hud1", buttonJson("Hud1", "Jump"));
  // The button is destroyed while held, to show that the press ends with it and is not inherited
  // by the name.
  hud.getComponent<bl_MobileButton>()->pointerDown(0);
  world->destroy(hud);
  frames(1);
  // The capture begins after the removal, so zero lines means that creating the second button
  // raised no duplicate warning.
  LogCapture log(world->log());
  SceneObject& next = make("Hud2", buttonJson("Hud2", "Jump"));
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(bl_MobileInput::Button("Jump"), next.getComponent<bl_MobileButton>());
  EXPECT_FALSE(bl_MobileInput::GetButton("Jump"));
}

TEST_F(MobileInputTest, AnotherPeersCopyLeavesTheNameAndItsLastState) {
  // A networked copy this peer does not own (here: not in any room).
  SceneObject& copy = make("Remote", R"({"objects": [{"name": "Remote", "components": [
      {"type": "NetworkingView"}, {"type": "bl_MobileButton", "ButtonName": "Fire"}]}]})");
  frames(1);
  // This press is the last state the entry has; nothing releases it before the object is
  // destroyed.
  copy.getComponent<bl_MobileButton>()->pointerDown(0);
  world->destroy(copy);
  frames(1);
  ASSERT_NE(bl_MobileInput::Button("Fire"), nullptr);
  EXPECT_TRUE(bl_MobileInput::GetButton("Fire"));
  // Still true after the held-poll above, because GetButton doesn't touch the click flag and this
  // is the first pressed-poll.
  EXPECT_TRUE(bl_MobileInput::GetButtonDown("Fire"));
}

TEST_F(MobileInputTest, TwoWorldsKeepSeparateRegistries) {
  SceneObject& mine = make("Fire", buttonJson("Fire", "Fire"));
  World other(WorldOptions{.name = "other peer"});
  {
    // While this scope lives, the static calls work on the other world. The closing brace restores
    // the fixture's world, so the checks after it read the first registry.
    World::Scope s(other);
    LogCapture log(other.log());
    EXPECT_EQ(bl_MobileInput::Button("Fire"), nullptr);
    other.content().templateFromText("Fire", buttonJson("Fire", "Fire"));
    SceneObject& theirs = other.instantiate("Fire");
    EXPECT_EQ(log.count(kDuplicate), 0);
    theirs.getComponent<bl_MobileButton>()->pointerDown(0);
    // The call returns the current world's own list by reference, so this entry is stored there
    // and must not show up in the first world.
    bl_MobileInput::ignoredTouches().push_back(4);
    EXPECT_TRUE(bl_MobileInput::GetButton("Fire"));
  }
  EXPECT_FALSE(bl_MobileInput::GetButton("Fire"));
  EXPECT_TRUE(bl_MobileInput::ignoredTouches().empty());
  EXPECT_EQ(bl_MobileInput::Button("Fire"), mine.getComponent<bl_MobileButton>());
}

TEST_F(MobileInputTest, LookFingerStaysChosenWhileOthersComeAndGo) {
  struct Step {
    const char* what;
    std::vector<int> fingers;  // in the engine's touch order
    int expected;
  };
  // The steps build on each other, because the chosen finger is remembered between calls. With 5
  // chosen, {7, 5} still gives 5; once 5 is gone, {7, 2} gives the first in the list, 7, and the
  // return of 5 doesn't take the choice back. -1 means no finger.
  const std::vector<Step> steps = {
      {"no touches", {}, -1},
      {"first finger", {5}, 5},
      {"a second finger lands before it", {7, 5}, 5},
      {"a third comes", {7, 5, 2}, 5},
      {"the look finger lifts: the first remaining", {7, 2}, 7},
      {"the old one returns", {5, 7, 2}, 7},
      {"all lift", {}, -1},
      {"a duplicate id counts once", {3, 3}, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(bl_MobileInput::GetUsableTouch(s.fingers), s.expected);
  }
}

TEST_F(MobileInputTest, PadBlockingButtonMovesTheLookFinger) {
  auto& aim = *make("Aim", buttonJson("Aim", "Aim", true)).getComponent<bl_MobileButton>();
  auto& fire = *make("Fire", buttonJson("Fire", "Fire", false)).getComponent<bl_MobileButton>();
  EXPECT_EQ(bl_MobileInput::GetUsableTouch({1, 2}), 1);
  aim.pointerDown(1);  // the look finger presses a pad-blocking button
  // The finger is added during pointerDown, so the next choice already skips it without a frame in
  // between.
  EXPECT_EQ(bl_MobileInput::ignoredTouches(), std::vector<int>{1});
  EXPECT_EQ(bl_MobileInput::GetUsableTouch({1, 2}), 2);
  fire.pointerDown(2);  // not pad-blocking: the finger still looks
  EXPECT_EQ(bl_MobileInput::GetUsableTouch({1, 2}), 2);
  // One button can claim several fingers. With 1 and 2 both ignored, no finger is left to look
  // with.
  aim.pointerDown(2);
  EXPECT_EQ(bl_MobileInput::GetUsableTouch({1, 2}), -1);
  // Only the lifted finger leaves the list; 2 stays ignored, so the choice falls back to 1.
  aim.pointerUp(1);
  EXPECT_EQ(bl_MobileInput::ignoredTouches(), std::vector<int>{2});
  EXPECT_EQ(bl_MobileInput::GetUsableTouch({1, 2}), 1);
}

TEST_F(MobileInputTest, TouchBlockerClaimsAndWarnsOnMismatches) {
  auto& blocker = world->createObject("Blocker").addComponent<bl_TouchBloquer>();
  LogCapture log(world->log());
  blocker.claim(3);
  // A repeated claim warns and adds nothing, so a single release is enough to empty the list.
  blocker.claim(3);
  EXPECT_EQ(bl_MobileInput::ignoredTouches(), std::vector<int>{3});
  EXPECT_EQ(log.count("Touch 3 is already in the list of active touchesList to ignore!"), 1);
  blocker.release(3);
  // Releasing a finger that is not in the list warns and leaves it as it is.
  blocker.release(3);
  EXPECT_TRUE(bl_MobileInput::ignoredTouches().empty());
  EXPECT_EQ(log.count("Touch 3 is not in the list of active touchesList to ignore!"), 1);
  bl_MobileInput::GetValuesFromTouches({1, 2});
  // An entry left in the list, so that the empty list further down shows the reset at work.
  bl_MobileInput::ignoredTouches().push_back(1);
  bl_MobileInput::GetUsableTouch({1});
  bl_MobileInput::Initialize();  // fresh lists, no chosen finger; buttons stay
  EXPECT_TRUE(bl_MobileInput::ignoredTouches().empty());
  EXPECT_EQ(bl_MobileInput::state().m_Touch, -1);
  EXPECT_TRUE(bl_MobileInput::state().touchesList->empty());
}

}  // namespace
}  // namespace fw
