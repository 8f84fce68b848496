// The game program plays the village's shooting range headless and offline
// (content/scenarios/village_weapons.json) and the trace shows the kit taken,
// a clip fired at a target, the reloads taking from the stock what was
// used, and "Fire" shooting nothing once the kit is back on the rack; and
// (content/scenarios/range_movers.json) the boards on the rails set moving
// by the plate, then they and the crates each broken once by the launcher's
// shells, with their splinters and sound; and
// (content/scenarios/range_autofire.json) auto-fire switched on in the
// settings menu, the rifle firing by itself at the target under the
// crosshair once the wait is over, until the target is down.
#include <map>
#include "tests/weapons/PlayRun.h"

namespace {

TEST(RangePlayTest, TakeFireReloadAndPutBack) {
  const std::vector<nlohmann::json> lines = fw::playScenario("SampleScene", "village_weapons");
  ASSERT_FALSE(lines.empty());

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

TEST(RangePlayTest, ThePlateSetsTheBoardsMovingAndShellsBreakEachTargetOnce) {
  const std::vector<nlohmann::json> lines = fw::playScenario("SampleScene", "range_movers");
  ASSERT_FALSE(lines.empty());

  struct Broken {
    int times = 0;
    std::string effect;
    std::vector<double> at;
    int frame = -1;
  };
  std::map<std::string, Broken> broken;
  std::map<std::string, std::vector<double>> startedAt;
  std::vector<nlohmann::json> sounds;
  int stepsFailed = 0, triggers = 0, bursts = 0;
  std::vector<std::string> complaints;
  for (const auto& l : lines) {
    const std::string ev = l["ev"];
    if (ev == "step" && !l["ok"].get<bool>()) ++stepsFailed;
    if (ev == "log" && l["level"] != "info") complaints.push_back(l["text"]);
    if (ev == "trigger" && l["name"] == "StartPlate") ++triggers;
    if (ev == "burst") ++bursts;
    if (ev == "sound") sounds.push_back(l);
    if (ev == "mover" && l["action"] == "start") startedAt[l["name"]] = l["position"].get<std::vector<double>>();
    if (ev == "target_destroyed") {
      Broken& b = broken[l["name"]];
      ++b.times;
      b.effect = l["effect"];
      b.at = l["position"].get<std::vector<double>>();
      b.frame = l["frame"];
    }
  }
  EXPECT_EQ(stepsFailed, 0);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(bursts, 4);
  for (const char* name : {"ShatterCrate0", "ShatterCrate1", "Mover0", "Mover1"}) {
    SCOPED_TRACE(name);
    const Broken& b = broken[name];
    EXPECT_EQ(b.times, 1);
    EXPECT_EQ(b.effect, "TargetShatter(Clone)");
    // The breaking sound, heard from a world source where the target was.
    int heard = 0;
    for (const auto& s : sounds) {
      if (s["frame"] != b.frame || s["object"] != "WorldSFXSource(Clone)") continue;
      const auto p = s["position"].get<std::vector<double>>();
      if (b.at.size() == 3 && std::abs(p[0] - b.at[0]) + std::abs(p[1] - b.at[1]) + std::abs(p[2] - b.at[2]) < 1e-3)
        ++heard;
    }
    EXPECT_EQ(heard, 1);
  }
  // The boards were set off by the plate and broken away from where they waited.
  for (const char* name : {"Mover0", "Mover1"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(startedAt.count(name), 1u);
    const auto& from = startedAt[name];
    const auto& to = broken[name].at;
    ASSERT_EQ(to.size(), 3u);
    EXPECT_GT(std::hypot(to[0] - from[0], to[2] - from[2]), 1.0);
  }
}

TEST(RangePlayTest, AutoFireShootsTheTargetUnderTheCrosshairAfterTheWait) {
  const std::vector<nlohmann::json> lines = fw::playScenario("SampleScene", "range_autofire");
  ASSERT_FALSE(lines.empty());

  int stepsFailed = 0, destroyed = 0, downAt = -1;
  double facedAt = -1;
  std::vector<nlohmann::json> shots;
  std::vector<std::string> complaints;
  for (const auto& l : lines) {
    const std::string ev = l["ev"];
    if (ev == "step" && !l["ok"].get<bool>()) ++stepsFailed;
    if (ev == "step" && l["do"] == "face" && facedAt < 0 && l["t"].get<double>() > 2.5) facedAt = l["t"];
    if (ev == "log" && l["level"] != "info") complaints.push_back(l["text"]);
    if (ev == "weapon" && l["action"] == "fire") shots.push_back(l);
    if (ev == "target_destroyed" && l["name"] == "Target0") {
      ++destroyed;
      downAt = l["frame"];
    }
  }
  EXPECT_EQ(stepsFailed, 0);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  ASSERT_GT(facedAt, 0);
  // Twelve hits knock the board down; the rifle spreads, so a few shots miss.
  ASSERT_GE(shots.size(), 12u);
  EXPECT_EQ(destroyed, 1);
  for (const auto& s : shots) {
    EXPECT_EQ(s["weapon"], "Rifle");
    // Not before the wait of a second after the target came under the crosshair,
    EXPECT_GE(s["t"].get<double>(), facedAt + 1.0);
    // and no more once it is down.
    EXPECT_LE(s["frame"].get<int>(), downAt);
  }
}

}  // namespace
