/*
 * Checks how command line arguments become a settings object, and how a bad argument is turned
 * into an error text instead. Options that engine layers declare go through the same parser as the
 * built-in ones, so three are declared here before any test runs. Their values come back in the
 * launch map, keyed by name without the dashes. A parse counts as good when its error text is
 * empty, and the tests check that before they read any value. Pixel sizes have their own small
 * parser, tested apart.
 */
#include <gtest/gtest.h>

#include "engine/core/LaunchOptions.h"
#include "engine/headless/CommandLine.h"

namespace fw {
namespace {

// These declarations run while globals are initialized, before main starts the tests. The
// constants exist to make the calls happen; nothing reads them.
const bool kDeclared = LaunchOptions::declare({"capture-test", "FILE", "a layer's option"});
const bool kChecked = LaunchOptions::declare(
    {"tries-test", "N", "a layer's option with a check", LaunchOptions::wholeNumber(1, "tries")});
// The a|b text is for the usage line only. The check and its refusal use the list given to oneOf,
// which is why the error below reads "a, b or c".
const bool kChoice = LaunchOptions::declare(
    {"mode-test", "a|b", "a layer's option of a few values", LaunchOptions::oneOf({"a", "b", "c"})});

TEST(GameCommandLineTest, ReadsEveryOption) {
  // Both spellings are mixed on purpose: a value may follow as the next argument (--frames 120) or
  // after an equals sign (--dt=0.02).
  const auto cl =
      parseGameCommandLine({"--headless", "--scene", "Demo", "--frames", "120", "--dt=0.02", "--seed", "9", "--trace",
                            "t.jsonl", "--data-dir", "/tmp/d", "--fast", "--capture-test", "out.wav"});
  ASSERT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.fast);
  EXPECT_EQ(cl.scene, "Demo");
  EXPECT_EQ(*cl.frames, 120);
  EXPECT_DOUBLE_EQ(cl.dt, 0.02);
  EXPECT_EQ(cl.seed, 9u);
  EXPECT_EQ(cl.trace, "t.jsonl");
  EXPECT_EQ(cl.dataDir, "/tmp/d");
  EXPECT_EQ(cl.launch.at("capture-test"), "out.wav");
  EXPECT_NE(gameUsage().find("--capture-test FILE"), std::string::npos);
}

TEST(GameCommandLineTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // "-3" after --frames is taken as its value and refused as a number, not read as another option.
  // --frames and --seconds are each fine alone but clash as two ways to set the run's length. An
  // empty value counts as missing, whether written --trace= or passed as an empty argument.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--frames"}, "--frames needs a number of frames"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "-3"}, "--frames needs a whole number"},
      {{"--seconds", "nan"}, "--seconds needs a number"},
      {{"--dt", "0"}, "--dt needs a frame duration"},
      {{"--dt", "0.5"}, "--dt needs a frame duration"},
      {{"--frames", "5", "--seconds", "1"}, "either --frames or --seconds"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"stray"}, "unexpected argument"},
      {{"--trace="}, "--trace needs a file name"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--tries-test", "0"}, "--tries-test needs a whole number of tries >= 1, not \"0\""},
      {{"--tries-test=2.5"}, "--tries-test needs a whole number of tries >= 1, not \"2.5\""},
      {{"--mode-test", "d"}, "--mode-test needs a, b or c, not \"d\""},
  };
  // Each expected text is searched for inside the error, so a case may give just the part that
  // matters.
  for (const Case& c : cases) {
    const auto cl = parseGameCommandLine(c.args);
    EXPECT_NE(cl.error.find(c.error), std::string::npos) << "got \"" << cl.error << "\" for " << c.args[0];
  }
}

TEST(GameCommandLineTest, ALayersCheckedOptionTakesAGoodValue) {
  const auto cl = parseGameCommandLine({"--tries-test", "3", "--mode-test=b"});
  ASSERT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_EQ(cl.launch.at("tries-test"), "3");
  EXPECT_EQ(cl.launch.at("mode-test"), "b");
}

TEST(GameCommandLineTest, PixelSizesAreWidthByHeightWithinBounds) {
  // Each side must lie in 1 to 16384, so 16384 passes and 16385 fails. The whole text has to
  // match: a leading space, a sign, a letter or a third number refuses it.
  const std::pair<const char*, bool> cases[] = {
      {"1280x720", true}, {"1x1", true},         {"16384x16384", true}, {"16385x720", false},
      {"0x720", false},   {"1280x", false},      {"x720", false},       {"1280", false},
      {"-1x720", false},  {"1280x720x2", false}, {"12a0x720", false},   {" 1280x720", false},
  };
  for (const auto& [text, good] : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(parsePixelSize(text, w, h), good) << text;
  }
}

}  // namespace
}  // namespace fw
