// The game program plays the village's shooting range headless and offline
// (content/scenarios/village_weapons.json) and the trace shows the kit taken,
// a clip fired at a target, the reloads taking from the stock what was
// used, and "Fire" shooting nothing once the kit is back on the rack.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(RangePlayTest, TakeFireReloadAndPutBack) {
  const fs::path dir = fs::temp_directory_path() / ("fw-range-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cmd = "cd " + dir.string() + " && " + std::string(FW_GAME_PROGRAM) +
                          " --headless --fast --offline --scene SampleScene --script " + FW_SOURCE_DIR +
                          "/content/scenarios/village_weapons.json --trace " + (dir / "range.jsonl").string() +
                          " --data-dir " + (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>" +
                          (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

  std::vector<nlohmann::json> lines;
  std::ifstream in(dir / "range.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  fs::remove_all(dir);

  int stepsFailed = 0, targetHits = 0, woodImpacts = 0, shotSounds = 0;
  double takenAt = -1, returnedAt = -1;
  std::vector<nlohmann::json> pistolShots, rifleShots, reloads, shotsAfterReturn;
  std::vector<std::string> complaints;
  for (const auto& l : lines) {
    const std::string ev = l["ev"];
    if (ev == "step" && !l["ok"].get<bool>()) ++stepsFailed;
    if (ev == "log" && l["level"] != "info") complaints.push_back(l["text"]);
    if (ev == "target_hit" && l["name"] == "Target0") ++targetHits;
    if (ev == "sound" && l["clip"] == "sounds/impact_wood.wav") ++woodImpacts;
    if (ev == "sound" && l["clip"] == "sounds/gun_shot_pistol.ogg") ++shotSounds;
    if (ev != "weapon") continue;
    const std::string action = l["action"];
    if (action == "take") takenAt = l["t"];
    if (action == "return") returnedAt = l["t"];
    if (action == "reload") reloads.push_back(l);
    if (action == "fire" && returnedAt >= 0) shotsAfterReturn.push_back(l);
    if (action == "fire" && returnedAt < 0) (l["weapon"] == "Pistol" ? pistolShots : rifleShots).push_back(l);
  }
  EXPECT_EQ(stepsFailed, 0);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  ASSERT_GE(takenAt, 0);

  // The pistol's clip of 8, one round a tap, all at the first target.
  ASSERT_EQ(pistolShots.size(), 8u);
  for (size_t i = 0; i < pistolShots.size(); ++i) {
    EXPECT_EQ(pistolShots[i]["clip"], 7 - int(i));
    EXPECT_EQ(pistolShots[i]["stock"], 24);
  }
  EXPECT_EQ(shotSounds, 8);
  EXPECT_GE(targetHits, 8);
  EXPECT_GE(woodImpacts, 8);

  // The pistol reloads by itself after its last round; the rifle by hand.
  ASSERT_EQ(reloads.size(), 2u);
  EXPECT_EQ(reloads[0]["weapon"], "Pistol");
  EXPECT_EQ(reloads[0]["clip"], 8);
  EXPECT_EQ(reloads[0]["stock"], 24 - 8);
  ASSERT_GE(rifleShots.size(), 5u);
  EXPECT_LT(rifleShots.size(), 30u);
  EXPECT_EQ(reloads[1]["weapon"], "Rifle");
  EXPECT_EQ(reloads[1]["clip"], 30);
  EXPECT_EQ(reloads[1]["stock"], 90 - int(rifleShots.size()));

  // Back on the rack: "Fire" no longer shoots.
  EXPECT_GT(returnedAt, 0);
  EXPECT_TRUE(shotsAfterReturn.empty());
}

}  // namespace
