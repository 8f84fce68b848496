/*
 * Command-line options that layers add to the game's program. A layer
 * declares its options once, next to the code that reads them:
 *
 *   static const bool declared = LaunchOptions::declare(
 *       {"audio-capture", "FILE", "mix every sound into a WAV file", LaunchOptions::notEmpty("a file name")});
 *
 * and reads the value from world.options().launch["audio-capture"]. The
 * program accepts exactly the declared options, refuses a value the option's
 * check finds wrong before anything runs, and lists them in --help.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

// What is wrong with a value, as it follows "--name " in the error ("needs
// on or off, not \"maybe\""); empty when the value is fine.
using LaunchCheck = std::function<std::string(const std::string& value)>;

struct LaunchOption {
  std::string name;       // without the leading dashes
  std::string valueName;  // empty for a switch that takes no value
  std::string help;
  LaunchCheck check;  // none: any value is taken
};

class LaunchOptions {
 public:
  static bool declare(LaunchOption option);
  static const LaunchOption* find(const std::string& name);
  static const std::vector<LaunchOption>& all();

  // Checks most options need.
  static LaunchCheck notEmpty(std::string what);                      // "a file name"
  static LaunchCheck oneOf(std::vector<std::string> allowed);         // {"offscreen", "null"}
  static LaunchCheck wholeNumber(long long least, std::string what);  // 0, "frames a second"
  static LaunchCheck pixelSize();                                     // "1280x720"
};

// Width and height of "WxH" (both 1..16384); false for anything else.
bool parsePixelSize(const std::string& text, int& width, int& height);

}  // namespace fw
