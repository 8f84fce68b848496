/*
 * The game program's command line:
 *   fireworks [--headless] [--scene NAME] [--frames N | --seconds S] [--dt SECONDS]
 *             [--seed N] [--trace FILE] [--data-dir DIR] [--content DIR] [--fast]
 *             [--help] [--version]
 * plus the options layers declare (LaunchOptions), each value checked as its
 * option says. Parsing never exits; the program decides what to print.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw {

struct GameCommandLine {
  bool headless = false;
  std::string scene;  // empty: the default scene
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
  std::string trace;
  std::string dataDir;
  std::string contentDir;  // empty: looked for (ContentLibrary::searchPath)
  bool fast = false;
  bool help = false;
  bool version = false;
  std::map<std::string, std::string> launch;

  std::string error;  // set when the command line is wrong
};

GameCommandLine parseGameCommandLine(const std::vector<std::string>& args);
std::string gameUsage();

}  // namespace fw
