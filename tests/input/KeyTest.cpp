/*
 * Checks what the input system reports for keys, scrolling, typed text and mouse motion, frame by
 * frame. Injected events wait until the next world step; after it, the down and up edges, the axes
 * and the text hold for that one frame, while a held key stays held until its release. The
 * KeyNames tests need no world: they check that different spellings lead to one name and which
 * names belong to a keyboard.
 */
#include "engine/input/KeyNames.h"
#include "tests/input/InputFixture.h"

namespace fw::test {
namespace {

using KeyTest = InputFixture;

TEST_F(KeyTest, DownHeldUp) {
  in.injectKey("Escape", true);
  frame();
  EXPECT_TRUE(in.getKeyDown("Escape"));
  EXPECT_TRUE(in.getKey("Escape"));
  EXPECT_TRUE(in.anyKeyDown());
  frame();
  EXPECT_FALSE(in.getKeyDown("Escape"));
  EXPECT_TRUE(in.getKey("Escape"));
  in.injectKey("Escape", false);
  frame();
  EXPECT_TRUE(in.getKeyUp("Escape"));
  EXPECT_FALSE(in.getKey("Escape"));
  frame();
  EXPECT_FALSE(in.getKeyUp("Escape"));
}

TEST_F(KeyTest, APressWithinOneFrameIsStillSeen) {
  // Both events arrive before the step, so the same frame reports the down and the up edge while
  // the key does not read as held. A fast tap is therefore not lost at a low frame rate.
  in.injectKey("1", true);
  in.injectKey("1", false);
  frame();
  EXPECT_TRUE(in.getKeyDown("1"));
  EXPECT_TRUE(in.getKeyUp("1"));
  EXPECT_FALSE(in.getKey("1"));
}

TEST(KeyNames, SpellingsMeetInOneName) {
  const std::vector<std::pair<std::string, std::string>> same = {
      {"Return", "Enter"},     {"Escape", "esc"},         {"1", "Alpha1"},    {"Left Shift", "LeftShift"},
      {"Up", "UpArrow"},       {"Mouse 0", "Mouse Left"}, {"Space", "space"}, {"Left Ctrl", "LeftControl"},
      {"Keypad 1", "Keypad1"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(canonicalKeyName(a), canonicalKeyName(b)) << a << " / " << b;
  // The digit row and the keypad stay different keys, although their other spellings are merged.
  EXPECT_NE(canonicalKeyName("1"), canonicalKeyName("Keypad 1"));
}

TEST(KeyNames, KeyboardKeysAreKnownAndOthersAreNot) {
  for (const char* k : {"Escape", "Return", "Enter", "1", "Alpha1", "a", "Z", "F1", "F12", "F24", "Left Shift",
                        "Keypad 7", "Keypad Enter", "Page Up", "Tab", "Space", "/", "Up Arrow"})
    EXPECT_TRUE(isKeyboardKeyName(k)) << k;
  // Function keys run from F1 to F24, so F0 and F25 fail. Mouse buttons have names too but are not
  // keyboard keys.
  for (const char* k : {"", "Escap", "F0", "F25", "F1a", "Mouse 0", "Mouse Left", "Keypad", "ab", "?"})
    EXPECT_FALSE(isKeyboardKeyName(k)) << k;
}

TEST_F(KeyTest, ScrollTextAndMouseAxesLastOneFrame) {
  in.injectScroll(1);
  in.injectScroll(1);
  in.injectText("ha");
  in.injectText("lo");
  in.injectMouseMove({5, 5}, {10, -4});
  frame();
  // The two scroll events add up at 0.1 each. Mouse motion is scaled by a tenth as well: 10 pixels
  // read as 1.0 and -4 as -0.4.
  EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(in.inputString(), "halo");
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -0.4f);
  // An unknown axis reads as 0 and raises no error.
  EXPECT_EQ(in.getAxis("No Such Axis"), 0);
  frame();
  EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0);
  EXPECT_EQ(in.inputString(), "");
}

}  // namespace
}  // namespace fw::test
