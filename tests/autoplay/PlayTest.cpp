// The game program plays the village scenario headless and offline, as CI
// runs it, and refuses bad scenarios before anything runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PlayTest : public ::testing::Test {
 protected:
  PlayTest() : dir(fs::temp_directory_path() / ("fw-autoplay-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~PlayTest() override { fs::remove_all(dir); }

  // Runs the game; stdout and stderr go to files.
  int run(const std::string& args) const {
    const std::string cmd = std::string(FW_GAME_PROGRAM) + " " + args + " --data-dir " + (dir / "data").string() +
                            " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<nlohmann::json> trace(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / name);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path dir;
};

TEST_F(PlayTest, TheVillageScenarioWalksPicksUpThrowsLightsAndSeesTheBurstAndTheRemoval) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_firecracker.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "village.jsonl").string()),
            0)
      << read("err.txt");

  int stepsOk = 0, stepsFailed = 0, pickUps = 0;
  uint64_t cracker = 0;  // the thrown firecracker's object id
  double thrownAt = -1, litAt = -1, burstAt = -1, removedAt = -1, lastT = 0;
  std::vector<std::string> errors;
  for (const auto& line : trace("village.jsonl")) {
    const std::string ev = line["ev"];
    const double t = line["t"];
    lastT = t;
    if (ev == "step") (line["ok"].get<bool>() ? stepsOk : stepsFailed)++;
    if (ev == "rpc_sent" && line["method"] == "PickUp") ++pickUps;
    if (ev == "log" && line["level"] == "error") errors.push_back(line["text"]);
    if (ev == "created" && !line.contains("net") && line["name"] == "petasandefaultVariant(Clone)" && !cracker) {
      cracker = line["id"];
      thrownAt = t;
    }
    if (ev == "sound" && line.value("clip", "") == "sounds/fuse_hiss.ogg" && litAt < 0) litAt = t;
    if (ev == "explosion_force" && cracker && line["id"] == cracker && burstAt < 0) burstAt = t;
    if (ev == "destroyed" && !line.contains("net") && cracker && line["id"] == cracker) removedAt = t;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(stepsFailed, 0);
  EXPECT_GE(stepsOk, 10);
  EXPECT_EQ(pickUps, 2) << "the firecracker item and the lighter";
  ASSERT_GT(cracker, 0u) << "a firecracker was thrown";
  EXPECT_GT(litAt, thrownAt) << "its fuse took the flame";
  EXPECT_GT(burstAt, litAt) << "it burst";
  EXPECT_GE(removedAt, burstAt) << "and was removed";
  // The scenario's quit ends the run at 15 s of its clock, before --seconds.
  EXPECT_NEAR(lastT, 15 + 1.0 / 60, 0.02);
}

TEST_F(PlayTest, BadScenariosAndOptionsEndTheProgramBeforeAnythingRuns) {
  std::ofstream(dir / "backwards.json") << "[\n  {\"at\": 2, \"do\": \"quit\"},\n  {\"at\": 1, \"do\": \"quit\"}\n]\n";
  std::ofstream(dir / "good.json") << "[{\"at\": 0, \"do\": \"quit\"}]";
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--script " + (dir / "backwards.json").string(), "fireworks: scenario " + (dir / "backwards.json").string() +
                                                            ": step 1 (line 3): \"at\" goes backwards (1 after 2)"},
      {"--script " + (dir / "missing.json").string(),
       "fireworks: scenario " + (dir / "missing.json").string() + ": cannot be read"},
      {"--script " + (dir / "good.json").string() + " --bot", "fireworks: give either --script or --bot, not both"},
  };
  for (const Case& c : cases) {
    const auto trace = dir / "never.jsonl";
    EXPECT_EQ(
        run("--headless --fast --offline --scene SampleScene --frames 30 --trace " + trace.string() + " " + c.args), 2)
        << c.args;
    EXPECT_EQ(read("err.txt"), c.says + "\n") << c.args;
    EXPECT_FALSE(fs::exists(trace)) << "nothing ran: " << c.args;
  }
}

}  // namespace
