// The show file: what it holds, what a bad one says, and the names a show is
// saved under.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/shows/ShowFile.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kKinds = {"RoketMerah", "airmancurVariant"};
bool isKind(const std::string& k) { return kKinds.count(k) != 0; }

TEST(ShowFile, ALayoutComesBackAsItWasWritten) {
  ShowLayout show;
  show.name = "Malam Minggu";
  show.fireworks = {{"RoketMerah", {-1.5f, 0.3f, 0.25f}, {0, 1, 0}, 0.0},
                    {"airmancurVariant", {1.25f, 0.2f, -2}, {0, 0, 1}, std::nullopt},
                    {"RoketMerah", {0, 0.3f, 3}, {0.6f, 0.8f, 0}, 4.5}};
  show.wires = {{0, 1}, {1, 2}};
  std::string error;
  const auto back = parseShow(showToJson(show), isKind, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, show);
  EXPECT_FLOAT_EQ(show.radius(), 3.0f);
}

TEST(ShowFile, ABadShowSaysWhatIsWrong) {
  const std::string rocket = R"({"kind": "RoketMerah", "position": [0, 0.3, 0]})";
  std::string many = "{\"fireworks\": [" + rocket;
  for (int i = 0; i < 200; ++i) many += "," + rocket;
  many += "]}";
  struct Case {
    std::string text;
    std::string says;  // the start of the error
  } cases[] = {
      {"{\"fireworks\": [", "not JSON: "},
      {"[1, 2]", "a show is a JSON object"},
      {many, "more than 200 fireworks"},
      {"{\"name\": \"" + std::string(101, 'x') + "\", \"fireworks\": [" + rocket + "]}",
       "\"name\" is longer than 100 characters"},
      {"{\"fireworks\": []}", "\"fireworks\" is missing or empty"},
      {R"({"fireworks": [{"kind": "Bom Atom", "position": [0, 0, 0]}]})", "fireworks[0]: unknown kind \"Bom Atom\""},
      {R"({"fireworks": [{"position": [0, 0, 0]}]})", "fireworks[0]: no \"kind\""},
      {R"({"fireworks": [{"kind": "RoketMerah", "position": [0, 0]}]})", "fireworks[0]: \"position\" is not"},
      {R"({"fireworks": [{"kind": "RoketMerah", "position": [0, 1e9, 0]}]})", "fireworks[0]: \"position\" is not"},
      {R"({"fireworks": [{"kind": "RoketMerah", "position": [0, 0, 0], "direction": [0, 0, 0]}]})",
       "fireworks[0]: \"direction\" is not"},
      {R"({"fireworks": [{"kind": "RoketMerah", "position": [0, 0, 0], "light": -1}]})",
       "fireworks[0]: \"light\" is not"},
      {"{\"fireworks\": [" + rocket + "], \"wires\": [{\"from\": 0, \"to\": 1}]}",
       "wires[0]: joins no two fireworks of the show (0..0)"},
      {"{\"fireworks\": [" + rocket + "," + rocket + "], \"wires\": [{\"from\": 1, \"to\": 1}]}",
       "wires[0]: joins no two fireworks"},
      {"{\"fireworks\": [" + rocket + "], \"wires\": [{\"from\": \"a\", \"to\": 0}]}",
       "wires[0]: \"from\" and \"to\" are firework numbers"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseShow(c.text, isKind, error)) << c.text;
    EXPECT_EQ(error.substr(0, c.says.size()), c.says) << c.text << "\n  said: " << error;
  }
}

TEST(ShowFile, AShowsNameNeverBecomesAPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"Malam Kota", "Malam_Kota"},
      {"../../etc/passwd", "______etc_passwd"},
      {"/tmp/x", "_tmp_x"},
      {"..", "pertunjukan__"},
      {"", "pertunjukan"},
      {"a\\b:c", "a_b_c"},
      {std::string(100, 'x'), std::string(48, 'x')},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(showFileName(name), file) << name;
}

class ShowFolders : public ::testing::Test {
 protected:
  ShowFolders() : root(fs::temp_directory_path() / ("fw-showfile-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "shipped");
    fs::create_directories(root / "outside");
  }
  ~ShowFolders() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ShowFolders, SavedShowsGoInTheirFolderAndAreFoundBeforeShippedOnes) {
  ShowLayout show{"Dua Roket", {{"RoketMerah", {0, 0.3f, 0}, {0, 1, 0}, 0.0}}, {}};
  std::string error;
  const auto file = writeShowFile(root / "own", show, error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(*file, root / "own" / "Dua_Roket.json");
  EXPECT_FALSE(fs::exists(root / "own" / "Dua_Roket.json.part"));
  std::ofstream(root / "shipped" / "Dua_Roket.json") << "{}";
  std::ofstream(root / "shipped" / "Pesta.json") << "{}";
  std::ofstream(root / "outside" / "Rahasia.json") << "{}";
  EXPECT_EQ(findShow("Dua_Roket", root / "own", root / "shipped"), root / "own" / "Dua_Roket.json");
  EXPECT_EQ(findShow("Pesta", root / "own", root / "shipped"), root / "shipped" / "Pesta.json");
  for (const std::string& outside : {"../outside/Rahasia", "../../outside/Rahasia", "Tidak_Ada", ""})
    EXPECT_FALSE(findShow(outside, root / "own", root / "shipped")) << outside;
  // A second save of the same name replaces the first.
  show.fireworks.push_back({"airmancurVariant", {1, 0.2f, 0}, {0, 0, 1}, std::nullopt});
  ASSERT_TRUE(writeShowFile(root / "own", show, error));
  const auto back = readShowFile(*file, isKind, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->fireworks.size(), 2u);
  // A file that cannot be read says which.
  EXPECT_FALSE(readShowFile(root / "own" / "Hilang.json", isKind, error));
  EXPECT_EQ(error, "cannot read " + (root / "own" / "Hilang.json").string());
}

}  // namespace
}  // namespace fw
