// The game program plays shows headless and offline: the same show twice
// lights and bursts the same; a wire lights its rockets at its speed; the
// settings menu saves the layout on the ground and loads it back the same;
// bad shows are refused with what is wrong, and nothing else breaks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ShowPlay : public ::testing::Test {
 protected:
  ShowPlay() : dir(fs::temp_directory_path() / ("fw-shows-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ShowPlay() override { fs::remove_all(dir); }

  int run(const std::string& args) const {
    const std::string cmd = std::string(FW_GAME_PROGRAM) + " --headless --fast --offline --scene Kota " + args +
                            " --data-dir " + (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const fs::path& file) const {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<json> trace(const std::string& name) const {
    std::vector<json> out;
    std::ifstream in(dir / name);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  static std::vector<json> only(const std::vector<json>& lines, std::initializer_list<const char*> events) {
    std::vector<json> out;
    for (const json& l : lines)
      for (const char* e : events)
        if (l["ev"] == e) out.push_back(l);
    return out;
  }
  static std::vector<std::string> complaints(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const json& l : only(lines, {"log"}))
      if (l["level"] != "info") out.push_back(l["text"]);
    return out;
  }
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

  fs::path dir;
};

const std::string kShipped = std::string(FW_SOURCE_DIR) + "/content/shows/";

TEST_F(ShowPlay, OneShowPlayedTwiceLightsAndBurstsTheSameAndItsWiresKeepTheirPace) {
  std::vector<std::vector<json>> runs;
  for (int i = 0; i < 2; ++i) {
    const std::string t = "run" + std::to_string(i) + ".jsonl";
    ASSERT_EQ(run("--show " + kShipped + "Tiga_Roket.json --seed 3 --seconds 12 --trace " + (dir / t).string()), 0)
        << read(dir / "err.txt");
    runs.push_back(only(trace(t), {"firework_lit", "firework_burst"}));
    EXPECT_TRUE(complaints(trace(t)).empty()) << complaints(trace(t)).front();
  }
  ASSERT_EQ(runs[0].size(), 6u) << "three rockets lit and burst";
  EXPECT_EQ(runs[0], runs[1]);

  std::vector<double> lit;
  std::vector<std::string> order;
  for (const json& l : runs[0])
    if (l["ev"] == "firework_lit") {
      lit.push_back(l["t"]);
      order.push_back(l["name"]);
    }
  ASSERT_EQ(lit.size(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"RoketMerah(Clone)", "RoketHijau(Clone)", "RoketBiru(Clone)"}));
  // 1.6 m of wire at 0.8 m/s between each, to within a frame or two.
  EXPECT_NEAR(lit[1] - lit[0], 2.0, 0.04);
  EXPECT_NEAR(lit[2] - lit[1], 2.0, 0.04);
}

TEST_F(ShowPlay, AWireLaidWithTheReelLightsTheNextRocketAtItsSpeed) {
  write("two_rockets.json", R"({"name": "Dua", "fireworks": [
      {"kind": "RoketMerah", "position": [-1.6, 0.3, 0], "direction": [0, 1, 0], "light": 8},
      {"kind": "RoketHijau", "position": [1.6, 0.3, 0], "direction": [0, 1, 0]}]})");
  ASSERT_EQ(run("--show " + (dir / "two_rockets.json").string() + " --script " + std::string(FW_SOURCE_DIR) +
                "/content/scenarios/kota_fuse_wire.json --trace " + (dir / "wire.jsonl").string()),
            0)
      << read(dir / "err.txt");
  const std::vector<json> lines = trace("wire.jsonl");
  EXPECT_TRUE(complaints(lines).empty()) << complaints(lines).front();
  int wires = 0, joins = 0;
  for (const json& l : lines) {
    wires += l["ev"] == "created" && l.contains("net") && l["template"] == "SumbuKabel";
    joins += l["ev"] == "rpc_sent" && l["method"] == "SambungSumbu";
  }
  EXPECT_EQ(wires, 1) << "two presses of Fire lay one wire";
  EXPECT_EQ(joins, 1);
  const std::vector<json> lit = only(lines, {"firework_lit"});
  const std::vector<json> set = only(lines, {"fuse_wire_lit"});
  ASSERT_EQ(lit.size(), 2u);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(lit[0]["name"], "RoketMerah(Clone)");
  EXPECT_EQ(lit[1]["name"], "RoketHijau(Clone)");
  // The wire's owner sees the red rocket lit on its next frame at the latest.
  EXPECT_NEAR(set[0]["t"].get<double>(), lit[0]["t"].get<double>(), 0.02) << "the spark sets off as it is lit";
  const double seconds = set[0]["seconds"];
  EXPECT_NEAR(seconds, 3.2 / 0.8, 0.1) << "3.2 m of wire at 0.8 m/s";
  EXPECT_NEAR(lit[1]["t"].get<double>() - lit[0]["t"].get<double>(), seconds, 0.04);
}

// The distances between every two fireworks: the same layout, wherever it
// was put and whichever way it was turned.
std::vector<double> spacing(const std::vector<std::array<double, 3>>& at) {
  std::vector<double> out;
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t k = i + 1; k < at.size(); ++k) out.push_back(std::hypot(at[i][0] - at[k][0], at[i][2] - at[k][2]));
  return out;
}
std::vector<std::array<double, 3>> positionsOf(const json& show) {
  std::vector<std::array<double, 3>> out;
  for (const json& f : show["fireworks"]) out.push_back({f["position"][0], f["position"][1], f["position"][2]});
  return out;
}

TEST_F(ShowPlay, TheSettingsMenuSavesTheLayoutOnTheGroundAndLoadsItBackTheSame) {
  // Lit only much later: the layout is saved while it waits.
  const std::string layout = R"({"name": "Uji", "fireworks": [
      {"kind": "RoketMerah", "position": [-2, 0.3, 0], "direction": [0, 1, 0], "light": 100},
      {"kind": "RoketBiru", "position": [0, 0.3, 1], "direction": [0, 1, 0]},
      {"kind": "RoketHijau", "position": [2, 0.3, 0], "direction": [0, 1, 0]},
      {"kind": "RoketEmas", "position": [0, 0.3, -2], "direction": [0, 1, 0], "light": 100}],
     "wires": [{"from": 0, "to": 1}, {"from": 1, "to": 2}]})";
  write("uji.json", layout);
  write("save.json", R"([
      {"at": 3.5, "do": "click", "widget": "MenuButton"},
      {"at": 3.7, "do": "click", "widget": "ShowName"},
      {"at": 3.8, "do": "type", "text": "Uji Simpan"},
      {"at": 4.0, "do": "click", "widget": "SaveShow"},
      {"at": 4.3, "do": "quit"}])");
  ASSERT_EQ(run("--show " + (dir / "uji.json").string() + " --script " + (dir / "save.json").string() + " --trace " +
                (dir / "save.jsonl").string()),
            0)
      << read(dir / "err.txt");
  EXPECT_TRUE(complaints(trace("save.jsonl")).empty()) << complaints(trace("save.jsonl")).front();
  const fs::path saved = dir / "data" / "shows" / "Uji_Simpan.json";
  ASSERT_TRUE(fs::exists(saved));
  const json mine = json::parse(read(saved));
  const json original = json::parse(layout);
  EXPECT_EQ(mine["name"], "Uji Simpan");
  ASSERT_EQ(mine["fireworks"].size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mine["fireworks"][i]["kind"], original["fireworks"][i]["kind"]) << i;
  EXPECT_EQ(mine["wires"], original["wires"]);
  // The rockets wait for their wire; the two at the start of nothing are lit in turn.
  EXPECT_EQ(mine["fireworks"][0]["light"], 0.0);
  EXPECT_FALSE(mine["fireworks"][1].contains("light"));
  EXPECT_EQ(mine["fireworks"][3]["light"], 1.5);
  const auto a = spacing(positionsOf(original)), b = spacing(positionsOf(mine));
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.03) << i;

  // A new game loads it from the menu: the same fireworks, as far apart.
  write("load.json", R"([
      {"at": 3.5, "do": "click", "widget": "MenuButton"},
      {"at": 3.7, "do": "click", "widget": "ShowName"},
      {"at": 3.8, "do": "type", "text": "Uji Simpan"},
      {"at": 4.0, "do": "click", "widget": "LoadShow"},
      {"at": 4.3, "do": "quit"}])");
  ASSERT_EQ(run("--script " + (dir / "load.json").string() + " --trace " + (dir / "load.jsonl").string()), 0)
      << read(dir / "err.txt");
  const std::vector<json> lines = trace("load.jsonl");
  EXPECT_TRUE(complaints(lines).empty()) << complaints(lines).front();
  const std::vector<json> loaded = only(lines, {"show_loaded"});
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]["fireworks"], 4);
  EXPECT_EQ(loaded[0]["wires"], 2);
  std::vector<std::array<double, 3>> placed;
  bool after = false;
  for (const json& l : lines) {
    after |= l["ev"] == "show_loaded";
    if (after) break;
    const std::string made = l["ev"] == "created" && !l.contains("net") ? l.value("template", "") : "";
    if (made.starts_with("Roket")) placed.push_back({l["position"][0], l["position"][1], l["position"][2]});
  }
  ASSERT_EQ(placed.size(), 4u);
  const auto c = spacing(placed);
  for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], c[i], 0.001) << i;
}

TEST_F(ShowPlay, ABadShowIsRefusedWithWhatIsWrong) {
  write("broken.json", "{\"fireworks\": [");
  write("unknown.json", R"({"fireworks": [{"kind": "BomAtom", "position": [0, 0.3, 0]}]})");
  write("menu.json", R"({"fireworks": [{"kind": "Player", "position": [0, 0.3, 0]}]})");
  struct Case {
    std::string show;
    std::string says;
  } cases[] = {
      {(dir / "broken.json").string(), "fireworks: --show: " + (dir / "broken.json").string() + ": not JSON: "},
      {(dir / "unknown.json").string(),
       "fireworks: --show: " + (dir / "unknown.json").string() + ": fireworks[0]: unknown kind \"BomAtom\""},
      {(dir / "menu.json").string(),
       "fireworks: --show: " + (dir / "menu.json").string() + ": fireworks[0]: unknown kind \"Player\""},
      // Not a file from here (whatever folder the tests run in), and a name
      // that leads out of the shows folders is no name.
      {"../../fw-no-such-folder/passwd",
       "fireworks: --show ../../fw-no-such-folder/passwd: no such show file, and no saved or shipped show"},
  };
  for (const Case& c : cases) {
    const fs::path t = dir / "never.jsonl";
    EXPECT_EQ(run("--show " + c.show + " --seconds 5 --trace " + t.string()), 2) << c.show;
    const std::string err = read(dir / "err.txt");
    EXPECT_EQ(err.substr(0, c.says.size()), c.says) << err;
    EXPECT_FALSE(fs::exists(t)) << "nothing ran: " << c.show;
  }

  // From the menu: a name that would lead out of the shows folder finds no
  // show, and saving under it stays inside; the game plays on.
  write("outside.json", R"([
      {"at": 2.5, "do": "click", "widget": "MenuButton"},
      {"at": 2.7, "do": "click", "widget": "ShowName"},
      {"at": 2.8, "do": "type", "text": "../../Tiga_Roket"},
      {"at": 3.0, "do": "click", "widget": "LoadShow"},
      {"at": 3.2, "do": "click", "widget": "SaveShow"},
      {"at": 3.5, "do": "click", "widget": "Resume"},
      {"at": 4.0, "do": "quit"}])");
  ASSERT_EQ(run("--script " + (dir / "outside.json").string() + " --trace " + (dir / "outside.jsonl").string()), 0)
      << read(dir / "err.txt");
  const std::vector<json> lines = trace("outside.jsonl");
  EXPECT_TRUE(only(lines, {"show_loaded"}).empty());
  const std::vector<std::string> said = complaints(lines);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].substr(0, 45), "No show named \"../../Tiga_Roket\" (there are: ");
  EXPECT_NE(said[0].find("Tiga_Roket"), std::string::npos) << "the shipped ones are listed";
  EXPECT_EQ(said[1], "Nothing to save: set fireworks down on the ground first");
  for (const json& l : only(lines, {"step"})) EXPECT_TRUE(l["ok"].get<bool>()) << l.dump();
  EXPECT_FALSE(fs::exists(dir / "Tiga_Roket.json"));
}

}  // namespace
