// Runs the game program headless and offline on a scene with a scenario
// from content/scenarios and hands back its trace, one JSON object a line.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {

inline std::vector<nlohmann::json> playScenario(const std::string& scene, const std::string& scenario) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("fw-" + scenario + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cmd = "cd " + dir.string() + " && " + std::string(FW_GAME_PROGRAM) +
                          " --headless --fast --offline --scene " + scene + " --script " + FW_SOURCE_DIR +
                          "/content/scenarios/" + scenario + ".json --trace " + (dir / "trace.jsonl").string() +
                          " --data-dir " + (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>" +
                          (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  std::vector<nlohmann::json> lines;
  std::ifstream in(dir / "trace.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  fs::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  return lines;
}

}  // namespace fw
