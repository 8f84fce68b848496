// The game program run as players and scripts run it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// An exit code of -1 means the program never gave one: it could not be started, or it ended by a
// signal.
struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

ProgramRun run(const std::string& args, const std::string& env = "") {
  // The line goes through the shell, so args must already be in shell form. A NAME=value in env,
  // placed before the program, applies to this one run and leaves the test's own environment
  // alone. 2>&1 folds stderr into the pipe, since popen captures stdout alone.
  const std::string cmd = env + " " + FW_GAME_PROGRAM + " " + args + " 2>&1";
  ProgramRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  // pclose waits for the program to end and returns its wait status. It comes after the read loop
  // has met end of file; closing the pipe sooner could stop a program that is still writing.
  const int status = ::pclose(p);
  // The wait status packs the exit code with other facts, so the code is taken out only after a
  // normal exit.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives each test a scratch folder that is made before it and removed with everything in it
// afterwards.
class GameProgramTest : public ::testing::Test {
 protected:
  GameProgramTest() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Tests within one process reuse the same path one after another.
    dir = std::filesystem::temp_directory_path() / ("fw-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~GameProgramTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(GameProgramTest, HeadlessDemoRunWritesATraceOfTemplatesRoutinesAndDestruction) {
  const auto trace = dir / "demo.jsonl";
  // The trace goes to a file of its own, so the program's printed output cannot mix with the JSON
  // lines read back below.
  const ProgramRun r = run("--headless --fast --scene Demo --seconds 4 --trace " + trace.string() + " --data-dir " +
                           (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::ifstream in(trace);
  std::string line;
  std::map<std::string, int> events;
  // Starting below zero lets a first event at time 0 pass the order check.
  double lastT = -1;
  uint64_t lastFrame = 0;
  // The trace holds one JSON object per line. Time and frame may repeat, since several events can
  // share a frame, but they may never go back. An assertion stops at the first line out of order.
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);
    ++events[j.at("ev").get<std::string>()];
    ASSERT_GE(j.at("t").get<double>(), lastT);
    ASSERT_GE(j.at("frame").get<uint64_t>(), lastFrame);
    lastT = j.at("t").get<double>();
    lastFrame = j.at("frame").get<uint64_t>();
    if (j["ev"] == "created") {
      EXPECT_TRUE(j.contains("id") && j.contains("template") && j["position"].size() == 3) << line;
    }
  }
  // The scene loads exactly once, while the other counts are lower bounds, so the demo can gain
  // objects without breaking the test.
  EXPECT_EQ(events["scene_loaded"], 1);
  EXPECT_GE(events["created"], 10) << "crackers and bursts";
  EXPECT_GE(events["destroyed"], 6) << "burnt crackers and faded bursts";
  EXPECT_GE(events["log"], 6);
  // The last event has to fall within 0.02 s of the 4 s asked for, which shows that the run
  // neither stopped early nor went on past its end.
  EXPECT_NEAR(lastT, 4.0, 0.02);
}

TEST_F(GameProgramTest, BadCommandLinesAndMissingScenesFailClearly) {
  struct Case {
    std::string args;
    int exitCode;
    std::string says;
  };
  // The exit code tells the kinds of failure apart: 2 for an option that cannot be used, 1 for a
  // scene that cannot be loaded, 0 for success. A scene name with path parts in it gets the same
  // answer as an unknown one.
  const Case cases[] = {
      {"--headless --whatever", 2, "unknown option --whatever"},
      // The layers' options are checked before anything runs, not dropped later.
      {"--headless --frames 1 --render vulkan", 2, "--render needs offscreen or null, not \"vulkan\""},
      {"--headless --frames 1 --fps-cap -3", 2, "--fps-cap needs a whole number of frames a second >= 0, not \"-3\""},
      {"--headless --frames 1 --fps-cap 60fps", 2, "--fps-cap needs a whole number"},
      {"--headless --frames 1 --server nohost", 2,
       "--server needs HOST:PORT with a port of 1 to 65535, not \"nohost\""},
      {"--headless --frames 1 --server host:99999", 2, "--server needs HOST:PORT"},
      {"--headless --frames 1 --vsync maybe", 2, "--vsync needs on or off, not \"maybe\""},
      {"--headless --frames 1 --resolution 1280", 2, "--resolution needs WIDTHxHEIGHT in pixels"},
      {"--headless --frames 1 --screen-size 0x720", 2, "--screen-size needs WIDTHxHEIGHT in pixels"},
      {"--headless --frames 1 --regions no-such-regions.json", 2, "--regions cannot be used: cannot open region file"},
      {"--headless --frames 1 --screenshot=", 2, "--screenshot needs a file name"},
      {"--headless --frames 1 --audio-capture=", 2, "--audio-capture needs a file name"},
      {"--headless --frames 1 --trace=", 2, "--trace needs a file name"},
      // An address alone is fine: the menu's online play connects through it.
      {"--headless --scene Demo --frames 1 --server 127.0.0.1:4747 --render null --vsync off --fps-cap 0", 0, ""},
      {"--headless --scene NoSuchPlace --frames 1", 1, "no scene named \"NoSuchPlace\""},
      {"--headless --scene ../../etc/passwd --frames 1", 1, "no scene named"},
      {"--headless --content /no/such/folder --frames 1", 2, "--content: no folder \"/no/such/folder\""},
      {"--headless --content=", 2, "--content needs a folder"},
      {"--help", 0, "usage: fireworks"},
      {"--version", 0, "fireworks "},
  };
  for (const Case& c : cases) {
    // The data folder is added to every case, even --help, to keep these runs inside the scratch
    // folder.
    const ProgramRun r = run(c.args + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    // An empty expected text is found in any output, so the plain successful run is judged by its
    // exit code alone.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(GameProgramTest, ASceneWithAMissingPlayerTemplateFailsAlikeOnlineAndOffline) {
  const auto content = dir / "content";
  std::filesystem::create_directories(content / "scenes");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program starts and reads it.
  std::ofstream(content / "scenes" / "NoPlayer.json")
      << "{\"objects\": [{\"name\": \"Spawner\", \"components\": "
         "[{\"type\": \"SpawnPlayers\", \"PlayerTemplate\": \"NoSuchPlayer\"}]}]}";
  // Both modes go through the same three checks. Whatever the connection attempt does, the online
  // run must still exit with 1 and name the scene and the missing template.
  for (const char* mode : {"--offline", "--join r --server 127.0.0.1:9"}) {
    const ProgramRun r =
        run(std::string("--headless --scene NoPlayer --frames 5 ") + mode + " --data-dir " + (dir / "data").string(),
            "FW_CONTENT_DIR=" + content.string());
    EXPECT_EQ(r.exitCode, 1) << mode << "\n" << r.output;
    EXPECT_NE(r.output.find("cannot load scene \"NoPlayer\""), std::string::npos) << mode << "\n" << r.output;
    EXPECT_NE(r.output.find("NoSuchPlayer"), std::string::npos) << mode << "\n" << r.output;
  }
}

TEST_F(GameProgramTest, ABrokenSceneFileNamesFileAndLineAndNothingRuns) {
  const auto content = dir / "content";
  std::filesystem::create_directories(content / "scenes");
  // The two line breaks put "components" on the third line, which is where the expected
  // Broken.json:3 comes from. The A after it is the name of the object that holds the bad
  // component.
  std::ofstream(content / "scenes" / "Broken.json")
      << "{\"objects\": [\n  {\"name\": \"A\",\n   \"components\": [{\"type\": \"NoSuchComponent\"}]}]}";
  const ProgramRun r = run("--headless --scene Broken --frames 5 --data-dir " + (dir / "data").string(),
                           "FW_CONTENT_DIR=" + content.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Broken.json:3: A: unknown component type \"NoSuchComponent\""), std::string::npos)
      << r.output;
}

}  // namespace
