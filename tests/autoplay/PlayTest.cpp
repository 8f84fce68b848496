// The game program plays the village and the city scenarios headless and
// offline, as CI runs them, and refuses bad scenarios before anything runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Plays scenario files through the built game in a child process and judges each run from outside,
// by its exit code, its stderr and the JSON lines it traced. A test calls run(), which sends
// output and data into a scratch folder, then trace(), which parses the event file from that
// folder, and walks the events once to note when each milestone came, so that the checks can
// compare their order. The folder goes away with the fixture, so a trace has to be read in the
// test that made it. The two firecracker tests share one reader and one set of expectations.
class PlayTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder. Tests within one process get the same path, one after another, and the destructor
  // clears it between them.
  PlayTest() : dir(fs::temp_directory_path() / ("fw-autoplay-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~PlayTest() override { fs::remove_all(dir); }

  // Runs the game; stdout and stderr go to files.
  int run(const std::string& args) const {
    // The line goes through a shell, which does the redirection. Stderr gets a file of its own so
    // that a failed run can quote it and the refusal test can compare it word for word.
    const std::string cmd = std::string(FW_GAME_PROGRAM) + " " + args + " --data-dir " + (dir / "data").string() +
                            " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    // system() gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS makes it 2 again. A status that is no normal exit becomes -1, which equals
    // neither the 0 nor the 2 the tests ask for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // parse() throws on a blank or broken line, which fails the test, so a trace cut off inside a
  // line does not pass unnoticed. A missing file gives an empty list.
  std::vector<nlohmann::json> trace(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / name);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path dir;
};

// What a scenario run that throws and lights one firecracker did, read
// from its trace.
struct FirecrackerRun {
  int stepsOk = 0, stepsFailed = 0, pickUps = 0;
  uint64_t cracker = 0;  // the thrown firecracker's object id
  // -1 stands for "not seen". A milestone that did not come then fails the order checks: thrown at
  // 4 and not lit compares -1 > 4.
  double thrownAt = -1, litAt = -1, burstAt = -1, removedAt = -1, lastT = 0;
  std::vector<std::string> complaints;  // warning and error lines
  std::vector<nlohmann::json> lines;
};

// Goes through the events in file order, which matters for the firecracker: its id comes from its
// "created" event, and burst and removal are matched against that id alone. The list is taken by
// value so that it can be handed on to the result at the end.
FirecrackerRun readFirecrackerRun(std::vector<nlohmann::json> lines) {
  FirecrackerRun r;
  for (const auto& line : lines) {
    const std::string ev = line["ev"];
    const double t = line["t"];
    r.lastT = t;
    if (ev == "step") (line["ok"].get<bool>() ? r.stepsOk : r.stepsFailed)++;
    if (ev == "rpc_sent" && line["method"] == "PickUp") ++r.pickUps;
    if (ev == "log" && line["level"] != "info") r.complaints.push_back(line["text"]);
    // Only the first such object without a "net" field is followed. An id of 0 means none yet, so
    // a second throw changes neither the id nor the time.
    if (ev == "created" && !line.contains("net") && line["name"] == "petasandefaultVariant(Clone)" && !r.cracker) {
      r.cracker = line["id"];
      r.thrownAt = t;
    }
    // The hiss is matched by its clip, not by the firecracker's id, so the first one in the run
    // counts as the lighting.
    if (ev == "sound" && line.value("clip", "") == "sounds/fuse_hiss.ogg" && r.litAt < 0) r.litAt = t;
    if (ev == "explosion_force" && r.cracker && line["id"] == r.cracker && r.burstAt < 0) r.burstAt = t;
    if (ev == "destroyed" && !line.contains("net") && r.cracker && line["id"] == r.cracker) r.removedAt = t;
  }
  // Moved only after the loop, which still reads from the list.
  r.lines = std::move(lines);
  return r;
}

// An ASSERT in here leaves this helper, not the test that called it, so the caller's later checks
// still run when no firecracker was found.
void expectPickUpThrowLightBurstAndRemoval(const FirecrackerRun& r) {
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r.complaints.empty()) << r.complaints.front();
  EXPECT_EQ(r.stepsFailed, 0);
  // A lower bound, so a script may gain steps without a change here.
  EXPECT_GE(r.stepsOk, 10);
  EXPECT_EQ(r.pickUps, 2) << "the firecracker item and the lighter";
  ASSERT_GT(r.cracker, 0u) << "a firecracker was thrown";
  EXPECT_GT(r.litAt, r.thrownAt) << "its fuse took the flame";
  EXPECT_GT(r.burstAt, r.litAt) << "it burst";
  EXPECT_GE(r.removedAt, r.burstAt) << "and was removed";
}

TEST_F(PlayTest, TheVillageScenarioWalksPicksUpThrowsLightsAndSeesTheBurstAndTheRemoval) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_firecracker.json";
  // The exit code is asserted before the trace is read, with stderr as the message: after a failed
  // start the checks below would only complain about missing events and hide the reason.
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "village.jsonl").string()),
            0)
      << read("err.txt");
  const FirecrackerRun r = readFirecrackerRun(trace("village.jsonl"));
  expectPickUpThrowLightBurstAndRemoval(r);
  // The scenario's quit ends the run at 15 s of its clock, before --seconds.
  EXPECT_NEAR(r.lastT, 15 + 1.0 / 60, 0.02);
}

// The lighter's flame is short: the fuse of a firecracker within reach takes
// it only once the player looks at it (the hand takes the flame there), not
// while the player stands beside it looking the other way.
TEST_F(PlayTest, AFuseTakesTheLightersFlameWhenThePlayerLooksAtItAndNotBefore) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_lighter.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "lighter.jsonl").string()),
            0)
      << read("err.txt");
  const FirecrackerRun r = readFirecrackerRun(trace("lighter.jsonl"));
  expectPickUpThrowLightBurstAndRemoval(r);
  double lookedAt = -1;
  for (const auto& line : r.lines)
    if (line["ev"] == "step" && line.value("do", "") == "face" && line["t"].get<double>() > 7) lookedAt = line["t"];
  ASSERT_GT(lookedAt, 0) << "the scenario's last look";
  EXPECT_GE(r.litAt, lookedAt) << "lit while the player looked away";
  EXPECT_LT(r.litAt, lookedAt + 1.0) << "looking at it within reach lights it at once";
}

TEST_F(PlayTest, TheCityScenarioThrowsAtTheCratesAndTheBurstBreaksOneWhosePiecesThenGo) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/kota_firecracker.json";
  ASSERT_EQ(run("--headless --fast --offline --scene Kota --seconds 30 --script " + scenario + " --trace " +
                (dir / "kota.jsonl").string()),
            0)
      << read("err.txt");
  const FirecrackerRun r = readFirecrackerRun(trace("kota.jsonl"));
  const auto loaded =
      std::find_if(r.lines.begin(), r.lines.end(), [](const auto& l) { return l["ev"] == "scene_loaded"; });
  ASSERT_NE(loaded, r.lines.end());
  EXPECT_EQ((*loaded)["scene"], "Kota");
  expectPickUpThrowLightBurstAndRemoval(r);

  // Crates of the stack the firecracker was thrown at break in the burst,
  // each once, into pieces that are removed with the crate before the end.
  const uint64_t lastFrame = r.lines.back()["frame"];
  // Both maps are keyed by the crate's name. A piece is filed under its crate by cutting the six
  // characters of " piece", so "SquareCrate piece" counts for "SquareCrate".
  std::map<std::string, int> breaks, pieces;
  std::map<std::string, bool> propGone;
  for (const auto& line : r.lines) {
    const std::string ev = line["ev"];
    if (ev == "broken") {
      EXPECT_GE(line["t"].get<double>(), r.burstAt);
      ++breaks[line["name"]];
      EXPECT_EQ(line["pieces"], 8);
    }
    // Removals in the last traced frame are left out, so that objects destroyed as the run ends do
    // not pass for pieces that went by themselves.
    if (ev == "destroyed" && line["frame"] < lastFrame) {
      const std::string name = line["name"];
      if (name.ends_with(" piece")) ++pieces[name.substr(0, name.size() - 6)];
      // Only a name already in breaks is noted, so the crate's "broken" event has to stand before
      // its "destroyed" event in the trace.
      if (breaks.count(name)) propGone[name] = true;
    }
  }
  // Without this the loop below would have nothing to check and the test would pass.
  ASSERT_FALSE(breaks.empty()) << "the burst broke nothing";
  for (const auto& [name, times] : breaks) {
    EXPECT_TRUE(name.starts_with("SquareCrate")) << name;
    EXPECT_EQ(times, 1) << name;
    // A crate with no removed pieces has no entry yet; operator[] then gives 0, which fails
    // against 8.
    EXPECT_EQ(pieces[name], 8) << name << "'s pieces";
    EXPECT_TRUE(propGone[name]) << name;
  }
}

TEST_F(PlayTest, ARocketSetDownInTheVillageStandsTakesTheFlameAndBurstsHighAboveItsStand) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_rocket.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "rocket.jsonl").string()),
            0)
      << read("err.txt");

  int stepsFailed = 0, view = 0;
  double setDownAt = -1, litAt = -1, leftAt = -1, burstAt = -1, removedAt = -1;
  std::vector<double> stand, burst;  // the fuse's place at ignition; the burst effect's
  std::vector<std::string> unexpected;
  for (const auto& line : trace("rocket.jsonl")) {
    const std::string ev = line["ev"];
    const double t = line["t"];
    if (ev == "step" && !line["ok"].get<bool>()) ++stepsFailed;
    if (ev == "log" && line["level"] != "info") unexpected.push_back(line["text"]);
    // The first networked object made from this template is the rocket, and its view number picks
    // out its later flame call and its removal. 0 means none yet.
    if (ev == "created" && line.contains("net") && line["template"] == "RoketMerah" && !view) {
      view = line["view"];
      setDownAt = t;
    }
    if (ev == "rpc_run" && view && line["view"] == view && line["method"] == "PhotosMenyala" && litAt < 0) litAt = t;
    if (ev == "sound" && line["clip"] == "sounds/fuse_hiss.ogg" && stand.empty())
      stand = line["position"].get<std::vector<double>>();
    if (ev == "sound" && line["clip"] == "sounds/rocket_whistle.ogg" && leftAt < 0) leftAt = t;
    // The burst effect is a separate object without the rocket's view, so it is known by its
    // template, and the first one counts.
    if (ev == "created" && !line.contains("net") && line["template"] == "Eff_FireWorks_01_oneShot" && burstAt < 0) {
      burstAt = t;
      burst = line["position"].get<std::vector<double>>();
    }
    if (ev == "destroyed" && line.contains("net") && view && line["view"] == view) removedAt = t;
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_EQ(stepsFailed, 0);
  ASSERT_GT(view, 0) << "a rocket was set down";
  EXPECT_GT(litAt, setDownAt) << "its fuse took the flame";
  EXPECT_GT(leftAt, litAt) << "it left its stand, whistling";
  ASSERT_GT(burstAt, leftAt) << "it burst";
  // The positions stay empty when their event did not come, so the sizes are asserted before the
  // elements are used.
  ASSERT_EQ(stand.size(), 3u);
  ASSERT_EQ(burst.size(), 3u);
  EXPECT_GE(burst[1] - stand[1], 25) << "high above its stand";
  // Sideways drift on the ground plane, height left out: 2 m in x and 2 m in z make about 2.83 m,
  // which still passes.
  EXPECT_LT(std::hypot(burst[0] - stand[0], burst[2] - stand[2]), 3) << "straight up";
  EXPECT_GT(removedAt, burstAt) << "and its owner removed it";
}

// Off the edge of the ground the player comes back at once, from about the
// height of the ground it left, not seconds later from far below the world
// (a dark view all the way down); the item in its hand comes back with it.
TEST_F(PlayTest, WalkingOffTheEdgeOfTheVillageBringsThePlayerBackAtOnceWithTheItemInItsHand) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_fall.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 10 --script " + scenario + " --trace " +
                (dir / "fall.jsonl").string()),
            0)
      << read("err.txt");
  int pickUps = 0, drops = 0;
  std::vector<nlohmann::json> returns;
  std::vector<std::string> unexpected;
  for (const auto& line : trace("fall.jsonl")) {
    const std::string ev = line["ev"];
    if (ev == "log" && line["level"] != "info") unexpected.push_back(line["text"]);
    // The comparison adds 1 or 0.
    pickUps += ev == "rpc_sent" && line["method"] == "PickUp";
    drops += ev == "rpc_sent" && line["method"] == "Drop";
    if (ev == "returned_from_fall") returns.push_back(line);
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_EQ(pickUps, 1);
  EXPECT_EQ(drops, 0);
  ASSERT_EQ(returns.size(), 1u) << "the player alone, the item came with it";
  const nlohmann::json& back = returns.front();
  EXPECT_EQ(back["name"], "Player(Clone)");
  // The walk backwards starts at 2.8 s and reaches the edge 2 m away.
  EXPECT_LT(back["t"].get<double>(), 4.0);
  EXPECT_GT(back["from"][1].get<double>(), -1.5) << "the view sank below the world first";
  EXPECT_GT(std::abs(back["from"][0].get<double>()), 89.0) << "beyond the edge of the ground";
  EXPECT_NEAR(back["to"][0].get<double>(), 0, 5) << "back where it appeared";
}

TEST_F(PlayTest, TheShopHandsOutABoxInFrontOfThePlayerWhoPicksItUpThrowsLightsAndSeesTheBurst) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/content/scenarios/village_shop.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "shop.jsonl").string()),
            0)
      << read("err.txt");
  std::vector<std::string> complaints;
  int stepsFailed = 0, boxes = 0, pickUps = 0;
  uint64_t boxView = 0, cracker = 0;
  double meteorCalled = -1, meteorBurst = -1, burstAt = -1, removedAt = -1;
  for (const auto& line : trace("shop.jsonl")) {
    const std::string ev = line["ev"];
    const double t = line["t"];
    if (ev == "log" && line["level"] != "info") complaints.push_back(line["text"]);
    if (ev == "step" && !line["ok"].get<bool>()) ++stepsFailed;
    if (ev == "rpc_sent" && line["method"] == "ActiveMeteorObj") meteorCalled = t;
    if (ev == "created" && line["name"] == "MeteorBurst(Clone)") meteorBurst = t;
    if (ev == "created" && line.contains("net") && line["name"] == "ItemAsapMerah(Clone)") {
      ++boxes;  // the second press came while the button counted down
      boxView = line["view"];
      EXPECT_EQ(line["owner"], 1) << "the presser's";
    }
    if (ev == "rpc_sent" && line["method"] == "PickUp" && boxView && line["view"] == boxView) ++pickUps;
    if (ev == "created" && !line.contains("net") && line["name"] == "petasanasapmerahVariant(Clone)")
      cracker = line["id"];
    if (ev == "explosion_force" && cracker && line["id"] == cracker && burstAt < 0) burstAt = t;
    if (ev == "destroyed" && !line.contains("net") && cracker && line["id"] == cracker) removedAt = t;
  }
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(stepsFailed, 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(pickUps, 1) << "picked up from where it appeared";
  ASSERT_GT(cracker, 0u) << "a smoke cracker was thrown from it";
  EXPECT_GT(burstAt, 0) << "it took the flame and burst";
  EXPECT_GT(removedAt, burstAt);
  ASSERT_GT(meteorCalled, 0);
  EXPECT_NEAR(meteorBurst - meteorCalled, 9.2, 0.05) << "the meteor the host called";
}

TEST_F(PlayTest, SlowMotionStepsTheClockToAHalfAQuarterAndBackThroughTheButtonAndItsKey) {
  const std::string scenario = std::string(FW_SOURCE_DIR) + "/tests/autoplay/slow_motion.json";
  ASSERT_EQ(run("--headless --fast --offline --scene SampleScene --seconds 30 --script " + scenario + " --trace " +
                (dir / "slow.jsonl").string()),
            0)
      << read("err.txt");
  std::vector<double> speeds;
  std::map<double, uint64_t> frameAt;  // the frame of each step, by its game time
  for (const auto& line : trace("slow.jsonl")) {
    if (line["ev"] == "log") EXPECT_EQ(line["level"], "info") << line.dump();
    if (line["ev"] == "step") EXPECT_TRUE(line["ok"].get<bool>()) << line.dump();
    if (line["ev"] == "slow_motion") speeds.push_back(line["speed"]);
    if (line["ev"] == "step") frameAt[std::round(line["t"].get<double>() * 10) / 10] = line["frame"];
  }
  EXPECT_EQ(speeds, (std::vector<double>{0.5, 0.25, 1}));
  ASSERT_EQ(frameAt.size(), 4u);
  // A game second at a quarter speed takes four times the frames of one at full speed.
  EXPECT_NEAR(double(frameAt[2.0] - frameAt[1.0]), 4 * 60, 2);
  EXPECT_NEAR(double(frameAt[3.0] - frameAt[2.0]), 60, 2);
}

TEST_F(PlayTest, BadScenariosAndOptionsEndTheProgramBeforeAnythingRuns) {
  std::ofstream(dir / "backwards.json") << "[\n  {\"at\": 2, \"do\": \"quit\"},\n  {\"at\": 1, \"do\": \"quit\"}\n]\n";
  // Valid in itself, so with --bot added only the pair of options can be refused.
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
    // The whole of stderr is compared, so an extra line fails as well.
    EXPECT_EQ(read("err.txt"), c.says + "\n") << c.args;
    // The trace file is the sign of a run: it must not even have been created.
    EXPECT_FALSE(fs::exists(trace)) << "nothing ran: " << c.args;
  }
}

}  // namespace
