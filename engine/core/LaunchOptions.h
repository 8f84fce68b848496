/*
 * Command-line options that layers add to the game's program. A layer
 * declares its options once, next to the code that reads them:
 *
 *   static const bool declared = LaunchOptions::declare(
 *       {"audio-capture", "FILE", "mix every sound into a WAV file"});
 *
 * and reads the value from world.options().launch["audio-capture"]. The
 * program accepts exactly the declared options and lists them in --help.
 */
#pragma once

#include <string>
#include <vector>

namespace fw {

struct LaunchOption {
  std::string name;       // without the leading dashes
  std::string valueName;  // empty for a switch that takes no value
  std::string help;
};

class LaunchOptions {
 public:
  static bool declare(LaunchOption option);
  static const LaunchOption* find(const std::string& name);
  static const std::vector<LaunchOption>& all();
};

}  // namespace fw
