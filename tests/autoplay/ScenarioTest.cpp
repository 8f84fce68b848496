// Reading scenarios: every step with its fields, and the malformed ones
// refused with the step, its line and the reason before anything runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/autoplay/Scenario.h"

namespace fw {
namespace {

// Gives scenario text straight to the parser, without a world, and looks at the steps it returns
// or the ScenarioError it throws. For good input, a table of kinds, times, names and durations is
// compared row by row with the parsed list, and fields that only some steps carry are then checked
// by index. For bad input, the message has to start with the file name passed in and contain the
// reason. Loading from disk is tried with a path that does not exist.
TEST(Scenario, ReadsEveryStepWithItsFields) {
  const Scenario s = Scenario::parse(R"js(// a comment
  [
    {"at": 0, "do": "press", "button": "Fire"},
    {"at": 0.5, "do": "release", "button": "Fire"},
    {"at": 0.5, "do": "tap", "button": "Equip"},
    {"at": 1, "do": "hold", "button": "Jump", "for": 0.25},
    {"at": 1, "do": "drag", "from": [10, 20], "to": [30.5, 40], "over": 0.5},
    {"at": 1, "do": "drag", "from": [1, 2], "to": [3, 4]},
    {"at": 2, "do": "joystick", "x": -0.5, "y": 1, "for": 2},
    {"at": 2, "do": "look", "dx": -12, "dy": 3.5, "over": 0.2},
    {"at": 3, "do": "click", "widget": "Recall"},
    {"at": 3, "do": "type", "text": ""},
    {"at": 3, "do": "key", "key": "Return"},
    {"at": 4, "do": "teleport", "to": "GasLighter(Clone)", "offset": -0.5},
    {"at": 4, "do": "teleport", "to": "GasLighter(Clone)"},
    {"at": 4, "do": "face", "to": "ItemPetasan(Clone)"},
    {"at": 5, "do": "screenshot", "file": "shots/a.png"},
    {"at": 6, "do": "quit"}
  ])js",
                                     "all.json");
  const auto& st = s.steps();
  // Asserted, not just expected: with more steps than rows, the loop below would read past the end
  // of the table.
  ASSERT_EQ(st.size(), 16u);
  // Different fields of the script share one place here: name takes the button, widget, key,
  // target or file, and duration takes "for" or "over". Where a step leaves "over" out, as the
  // second drag does, the duration is 0.
  struct Expect {
    StepKind kind;
    double at;
    std::string name;
    double duration;
  } expect[] = {
      {StepKind::Press, 0, "Fire", 0},
      {StepKind::Release, 0.5, "Fire", 0},
      {StepKind::Tap, 0.5, "Equip", 0},
      {StepKind::Hold, 1, "Jump", 0.25},
      {StepKind::Drag, 1, "", 0.5},
      {StepKind::Drag, 1, "", 0},
      {StepKind::Joystick, 2, "", 2},
      {StepKind::Look, 2, "", 0.2},
      {StepKind::Click, 3, "Recall", 0},
      {StepKind::Type, 3, "", 0},
      {StepKind::Key, 3, "Return", 0},
      {StepKind::Teleport, 4, "GasLighter(Clone)", 0},
      {StepKind::Teleport, 4, "GasLighter(Clone)", 0},
      {StepKind::Face, 4, "ItemPetasan(Clone)", 0},
      {StepKind::Screenshot, 5, "shots/a.png", 0},
      {StepKind::Quit, 6, "", 0},
  };
  for (size_t i = 0; i < st.size(); ++i) {
    EXPECT_EQ(st[i].kind, expect[i].kind) << i;
    EXPECT_DOUBLE_EQ(st[i].at, expect[i].at) << i;
    EXPECT_EQ(st[i].name, expect[i].name) << i;
    EXPECT_DOUBLE_EQ(st[i].duration, expect[i].duration) << i;
  }
  EXPECT_EQ(st[4].from, Vec2(10, 20));
  EXPECT_EQ(st[4].to, Vec2(30.5f, 40));
  // The joystick's x and y and the look's dx and dy are both kept in amount.
  EXPECT_EQ(st[6].amount, Vec2(-0.5f, 1));
  EXPECT_EQ(st[7].amount, Vec2(-12, 3.5f));
  // A negative offset is accepted and keeps its sign.
  EXPECT_FLOAT_EQ(st[11].offset, -0.5f);
  EXPECT_FLOAT_EQ(st[12].offset, 1);  // the default: a metre short of it
  EXPECT_EQ(st[3].line, 6);
  EXPECT_STREQ(stepKindName(StepKind::Joystick), "joystick");
}

TEST(Scenario, RefusesMalformedScenariosWithTheStepAndTheReason) {
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {R"js({"at": 0, "do": "quit"})js", "bad.json: a scenario is a JSON array of steps"},
      {"[\n{\"at\": 0, \"do\": \"quit\"},\n{\"at\": 1 \"do\": \"quit\"}]", "bad.json:3:"},
      {R"js([1])js", "step 0 (line 1): a step is an object"},
      {R"js([{"do": "quit"}])js", "step 0 (line 1): missing field \"at\""},
      {R"js([{"at": "1", "do": "quit"}])js", "\"at\" must be a number"},
      {R"js([{"at": -0.5, "do": "quit"}])js", "\"at\" must be >= 0"},
      {"[{\"at\": 2, \"do\": \"quit\"},\n {\"at\": 1, \"do\": \"quit\"}]", "step 1 (line 2): \"at\" goes backwards"},
      {R"js([{"at": 0}])js", "missing field \"do\""},
      {R"js([{"at": 0, "do": 3}])js", "\"do\" must be a string"},
      {R"js([{"at": 0, "do": "jump"}])js", "unknown \"do\": \"jump\" (steps are press, release, tap"},
      {R"js([{"at": 0, "do": "tap"}])js", "\"tap\" needs the field \"button\""},
      {R"js([{"at": 0, "do": "joystick", "x": 0, "y": 1}])js", "\"joystick\" needs the field \"for\""},
      {R"js([{"at": 0, "do": "tap", "button": "Fire", "for": 1}])js", "unknown field \"for\" for \"tap\""},
      {R"js([{"at": 0, "do": "tap", "button": 7}])js", "\"button\" must be a non-empty string"},
      {R"js([{"at": 0, "do": "teleport", "to": ""}])js", "\"to\" must be a non-empty string"},
      {R"js([{"at": 0, "do": "type", "text": 5}])js", "\"text\" must be a string"},
      {R"js([{"at": 0, "do": "drag", "from": [1], "to": [2, 3]}])js", "\"from\" must be a point in pixels, [x, y]"},
      {R"js([{"at": 0, "do": "drag", "from": [1, 2], "to": "A"}])js", "\"to\" must be a point in pixels"},
      {R"js([{"at": 0, "do": "joystick", "x": 1.5, "y": 0, "for": 1}])js", "\"x\" must be a number from -1 to 1"},
      {R"js([{"at": 0, "do": "hold", "button": "Fire", "for": -1}])js", "\"for\" must be a number of seconds >= 0"},
      {R"js([{"at": 0, "do": "look", "dx": 1, "dy": 1, "over": -0.1}])js", "\"over\" must be a number of seconds >= 0"},
      {R"js([{"at": 0, "do": "look", "dx": "1", "dy": 1}])js", "\"dx\" must be a number"},
      {R"js([{"at": 0, "do": "key", "key": "Escap"}])js", "unknown key name \"Escap\""},
      {R"js([{"at": 0, "do": "key", "key": "Mouse 0"}])js", "unknown key name \"Mouse 0\""},
      {R"js([{"at": 0, "do": "teleport", "to": "A", "offset": "near"}])js", "\"offset\" must be a number"},
      {R"js([{"at": 0, "do": "screenshot", "file": "/etc/shot.png"}])js",
       "\"file\" must be a path inside the working folder, not \"/etc/shot.png\""},
      {R"js([{"at": 0, "do": "screenshot", "file": "shots/../../shot.png"}])js",
       "must be a path inside the working folder"},
  };
  for (const Case& c : cases) {
    try {
      // Only a ScenarioError is caught below. Another exception would leave the loop and fail the
      // test, so a JSON library error has to be turned into this type.
      Scenario::parse(c.text, "bad.json");
      // Reached only when the parser took the text; the loop then goes on with the next row.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << "\n" << e.what();
      // rfind from position 0 can match only at the very start, so this asks that the message
      // begins with the file name, whatever follows it.
      EXPECT_EQ(std::string(e.what()).rfind("bad.json", 0), 0u) << e.what();
    }
  }
}

TEST(Scenario, AFileThatCannotBeReadIsRefused) {
  const auto missing = std::filesystem::temp_directory_path() / "no-such-scenario.json";
  // The macro sees only an exception that leaves the block, so the inner catch checks the message
  // and then passes the exception on.
  EXPECT_THROW(
      {
        try {
          Scenario::load(missing);
        } catch (const ScenarioError& e) {
          EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
          // Throws the same exception again. If it were swallowed here, EXPECT_THROW would report
          // that nothing was thrown.
          throw;
        }
      },
      ScenarioError);
}

}  // namespace
}  // namespace fw
