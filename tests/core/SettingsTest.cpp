/*
 * Checks that SettingsStore keeps typed values in settings.json across restarts and copes with
 * damaged files. A restart is played by building a second store on the same folder, since reading,
 * setting bad files aside and clearing leftovers happen in the constructor. Warnings go to a
 * callback that collects them, so tests can demand exactly one or none. Values reach the disk
 * through save.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Settings.h"

namespace fw {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    folder = std::filesystem::temp_directory_path() / ("fw-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
  }
  ~SettingsTest() override { std::filesystem::remove_all(folder); }
  std::vector<std::string> warnings;
  // Captures the fixture, so the stores that receive it must not outlive the test; here they are
  // locals of the test bodies.
  SettingsStore::Warn warn = [this](const std::string& w) { warnings.push_back(w); };
  std::filesystem::path folder;
};

TEST_F(SettingsTest, ValuesSurviveARestartWithTheirTypes) {
  {
    SettingsStore s(folder, warn);
    // The quotes have to be escaped in the JSON and come back unchanged.
    s.setString("PlayerName", "Budi \"the\" bold");
    s.setInt("objekv28vum", 1);
    s.setFloat("volume", 0.25f);
    s.setInt("gone", 5);
    s.deleteKey("gone");
    ASSERT_TRUE(s.save());
  }
  SettingsStore s(folder, warn);
  EXPECT_EQ(s.getString("PlayerName"), "Budi \"the\" bold");
  EXPECT_EQ(s.getInt("objekv28vum"), 1);
  EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.25f);
  EXPECT_FALSE(s.hasKey("gone"));
  EXPECT_EQ(s.getInt("PlayerName", 7), 7) << "a key read as another type gives the fallback";
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsTest, ACorruptFileIsSetAsideWithAWarningAndDefaultsAreUsed) {
  std::filesystem::create_directories(folder);
  // Four kinds of damage: a file cut off in the middle, text that is not JSON, valid JSON of the
  // wrong shape, and an entry whose value does not match its type.
  for (const char* junk : {"{\"version\": 1, \"values\": {\"a\": {\"int\": ", "not json", "[1,2]",
                           "{\"version\": 1, \"values\": {\"a\": {\"int\": \"x\"}}}"}) {
    // Replaces the good file that the previous round saved, so each round starts from a damaged
    // one.
    std::ofstream(folder / "settings.json") << junk;
    warnings.clear();
    SettingsStore s(folder, warn);
    EXPECT_FALSE(s.hasKey("a"));
    ASSERT_EQ(warnings.size(), 1u) << junk;
    EXPECT_NE(warnings[0].find("set aside"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json"));
    s.setInt("a", 2);
    EXPECT_TRUE(s.save());
  }
  int corrupt = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    // Adds 1 for each name that begins with the prefix. The settings.json from the last save lies
    // in the same folder and is not counted.
    corrupt += e.path().filename().string().find("settings.json.corrupt-") == 0;
  }
  EXPECT_EQ(corrupt, 4) << "each bad file is kept for a look, not deleted or overwritten";
}

TEST_F(SettingsTest, ABadFileThatCannotBeSetAsideIsSaidToBeLeftAsItWas) {
  // A folder so deep that the file fits the system's path limit but its
  // set-aside name does not: the rename fails whoever runs the test.
  std::filesystem::path deep = folder;
  // "/settings.json" has 14 characters, so target is 4096 - 14 - 4 = 4078 and the file's path
  // comes to about 4092. That still fits, but the longer set-aside name goes over the limit.
  const std::size_t target = 4096 - std::string("/settings.json").size() - 4;
  while (deep.string().size() < target) {
    // The 1 is for the slash that joining adds. Names stop at 200 characters because a single name
    // has its own, much lower limit. If only the slash would fit, one character is added anyway,
    // and the 4 spare characters absorb it.
    const std::size_t room = target - deep.string().size() - 1;
    deep /= std::string(std::min<std::size_t>(room == 0 ? 1 : room, 200), 'd');
  }
  std::filesystem::create_directories(deep);
  std::ofstream(deep / "settings.json") << "not json";
  ASSERT_TRUE(std::filesystem::exists(deep / "settings.json"));
  SettingsStore s(deep, warn);
  EXPECT_FALSE(s.hasKey("a"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].find("set aside as"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("could not be set aside"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("left as it was"), std::string::npos) << warnings[0];
  EXPECT_TRUE(std::filesystem::exists(deep / "settings.json"));
}

TEST_F(SettingsTest, ACrashDuringASaveLeavesTheLastSavedValues) {
  {
    SettingsStore s(folder, warn);
    s.setString("PlayerName", "first");
    ASSERT_TRUE(s.save());
  }
  // A child process starts saving and dies before the rename: it leaves a
  // half-written temporary file behind, as a crash would.
  const pid_t child = ::fork();
  // The child must leave through _exit: returning would run the rest of the tests twice and let
  // the fixture's destructor delete the folder under the parent. The stream is a temporary, so it
  // is closed and its text written before the exit.
  if (child == 0) {
    std::ofstream(folder / "settings.json.tmp") << "{\"version\": 1, \"values\": {\"PlayerName\": {\"str";
    ::_exit(0);
  }
  // Waiting for the child makes sure that the temporary file exists before the next store opens
  // the folder.
  int status = 0;
  ::waitpid(child, &status, 0);
  SettingsStore s(folder, warn);
  EXPECT_EQ(s.getString("PlayerName"), "first");
  EXPECT_TRUE(warnings.empty());
  // Nothing was saved since the crash, so it is opening the store that removes the leftover.
  EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));
}

TEST_F(SettingsTest, DefaultFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may become invalid once setenv changes the variable. It
  // is put back at the end only if it was set before.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SettingsStore::defaultFolder(), std::filesystem::path("/tmp/xdg-test/fireworks"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_NE(SettingsStore::defaultFolder().string().find(".local/share/fireworks"), std::string::npos);
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace fw
