// The real programs on loopback, through the real main menu: fireworks-server
// on a free port and three games that click and type their way in. One
// creates a public room, one a private room; the third sees the public room
// listed and never the private one, joins the public one by its name, and
// both end up in the room scene together. Then the same across two server
// processes behind one room directory in Redis.
#include <gtest/gtest.h>

#include "Programs.h"
#include "tests/service/RedisProcess.h"

namespace {

using namespace fw::testing;

class MenuPlay : public ::testing::Test {
 protected:
  MenuPlay() {
    dir_ = fs::temp_directory_path() / ("fw-menu-play-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~MenuPlay() override {
    games_.clear();
    server_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A game that starts in the main menu and plays `scenario`.
  Program& game(const std::string& name, const std::string& server, const std::string& scenario) {
    const std::vector<std::string> args{"--headless",
                                        "--dt",
                                        "0.04",
                                        "--server",
                                        server,
                                        "--script",
                                        scenario,
                                        "--trace",
                                        trace(name).string(),
                                        "--data-dir",
                                        (dir_ / ("data-" + name)).string()};
    games_.push_back(std::make_unique<Program>(FW_GAME_PROGRAM, args, dir_ / (name + ".out")));
    return *games_.back();
  }
  fs::path trace(const std::string& name) const { return dir_ / (name + ".jsonl"); }

  Lines waitForLine(const std::string& name, const std::function<bool(const Json&)>& match) {
    Lines t;
    waitUntil([&] {
      t = readTrace(trace(name));
      return find(t, match) >= 0;
    });
    return t;
  }

  fs::path dir_;
  std::unique_ptr<Program> server_;
  std::vector<std::unique_ptr<Program>> games_;
};

bool joined(const Json& l) { return isService(l, "joined_room"); }

// Warnings and errors: none is expected from a game that plays well.
std::string problemsIn(const Lines& t) {
  std::string all;
  for (const Json& l : t)
    if (l["ev"] == "log" && l["level"] != "info") all += l["text"].get<std::string>() + "\n";
  return all;
}

bool listedIn(const Json& update, const char* room) {
  for (const Json& name : update["listed"])
    if (name == room) return true;
  return false;
}

TEST_F(MenuPlay, OneCreatesARoomTheOtherSeesItListedAndJoinsItByNameAPrivateRoomIsNeverListed) {
  const std::string server = startRoomServer(dir_, server_);
  ASSERT_FALSE(server.empty()) << server_->output();

  Program& ann = game("Ann", server, FW_MENU_CREATE);
  Program& cid = game("Cid", server, FW_MENU_CREATE_PRIVATE);
  const Lines annIn = waitForLine("Ann", joined);
  ASSERT_GE(find(annIn, joined), 0) << ann.output();
  const Lines cidIn = waitForLine("Cid", joined);
  ASSERT_GE(find(cidIn, joined), 0) << cid.output();
  EXPECT_EQ(cidIn[size_t(find(cidIn, joined))]["room"], "Hideout");

  Program& bob = game("Bob", server, FW_MENU_JOIN);
  const Lines bobIn = waitForLine("Bob", joined);
  ASSERT_GE(find(bobIn, joined), 0) << bob.output();
  const Lines a = waitForLine("Ann", [](const Json& l) { return isService(l, "player_entered"); });
  // Bob's way in ends behind the loading screen, a few frames after the join.
  waitForLine("Bob", [](const Json& l) { return l["ev"] == "loading" && l["scene"] == "Kota"; });

  for (Program* p : {&ann, &bob, &cid}) EXPECT_EQ(p->stop(), 0) << p->output();
  const Lines b = readTrace(trace("Bob"));
  const Lines c = readTrace(trace("Cid"));

  // Bob's lobby listed Ann's room and never Cid's, before he joined by name.
  const int in = find(b, joined);
  EXPECT_EQ(b[size_t(in)]["room"], "Evening");
  int listedEvening = -1;
  for (int i = 0; i < in; ++i) {
    if (!isService(b[size_t(i)], "room_list_update")) continue;
    if (listedIn(b[size_t(i)], "Evening") && listedEvening < 0) listedEvening = i;
    EXPECT_FALSE(listedIn(b[size_t(i)], "Hideout")) << b[size_t(i)].dump();
  }
  EXPECT_GE(listedEvening, 0) << "the lobby never listed the room";

  // Every click and every typed text reached its widget.
  for (const Lines* t : {&a, &b, &c}) {
    int steps = 0;
    for (const Json& l : *t) {
      if (l["ev"] != "step") continue;
      ++steps;
      EXPECT_EQ(l["ok"], true) << l.dump();
    }
    EXPECT_GE(steps, 7);
  }

  // Both in the room scene, each with the other in it.
  const auto sceneAfterJoin = [](const Lines& t) {
    const int at = find(t, joined);
    const int loaded = find(
        t, [](const Json& l) { return l["ev"] == "scene_loaded"; }, at);
    return loaded < 0 ? std::string("none") : t[size_t(loaded)]["scene"].get<std::string>();
  };
  EXPECT_EQ(sceneAfterJoin(a), "Kota");
  EXPECT_EQ(sceneAfterJoin(b), "Kota");
  const int bobActor = b[size_t(in)]["actor"];
  EXPECT_GE(find(a, [&](const Json& l) { return isService(l, "player_entered") && l["actor"] == bobActor; }), 0);
  EXPECT_EQ(find(c, [](const Json& l) { return isService(l, "player_entered"); }), -1)
      << "nobody found the private room";

  // The first start's consent flow ran, and joining put up a real advert:
  // personalised for Ann, who accepted, and not for Bob, who declined.
  for (const auto& [t, personalised] : {std::pair{&a, true}, std::pair{&b, false}}) {
    const int advert = find(
        *t, [](const Json& l) { return l["ev"] == "ad" && l["kind"] == "interstitial" && l["what"] == "shown"; },
        find(*t, joined));
    ASSERT_GE(advert, 0) << "no interstitial after joining";
    EXPECT_EQ((*t)[size_t(advert)]["personalised"], personalised);
    EXPECT_GE(find(*t, [](const Json& l) { return l["ev"] == "log" && l["text"] == "Accepted Terms of Service"; }), 0);
  }

  EXPECT_EQ(problemsIn(a), "");
  EXPECT_EQ(problemsIn(b), "");
  EXPECT_EQ(problemsIn(c), "");
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

// Ann's game is on one process, Bob's on another: his lobby lists her room,
// his join is handed over to her process, and the games see one join.
TEST_F(MenuPlay, ARoomOnAnotherProcessOfTheServiceIsListedAndJoinedThroughTheMenu) {
  fw::service::testing::RedisProcess redis;
  ASSERT_TRUE(redis.ready()) << "redis-server did not start";
  std::unique_ptr<Program> second;
  const std::vector<std::string> shared{"--directory", redis.url()};
  const std::string first = startRoomServer(dir_, server_, "", shared, "first");
  ASSERT_FALSE(first.empty()) << server_->output();
  const std::string other = startRoomServer(dir_, second, "", shared, "second");
  ASSERT_FALSE(other.empty()) << second->output();

  Program& ann = game("Ann", first, FW_MENU_CREATE);
  ASSERT_GE(find(waitForLine("Ann", joined), joined), 0) << ann.output();
  Program& bob = game("Bob", other, FW_MENU_JOIN);
  const Lines bobIn = waitForLine("Bob", joined);
  ASSERT_GE(find(bobIn, joined), 0) << bob.output() << second->output();
  const Lines a = waitForLine("Ann", [](const Json& l) { return isService(l, "player_entered"); });
  for (Program* p : {&ann, &bob}) EXPECT_EQ(p->stop(), 0) << p->output();
  const Lines b = readTrace(trace("Bob"));

  const int in = find(b, joined);
  EXPECT_EQ(b[size_t(in)]["room"], "Evening");
  EXPECT_GE(find(b, [](const Json& l) { return isService(l, "room_list_update") && listedIn(l, "Evening"); }), 0)
      << "the other process's lobby never listed the room";
  const int bobActor = b[size_t(in)]["actor"];
  EXPECT_GE(find(a, [&](const Json& l) { return isService(l, "player_entered") && l["actor"] == bobActor; }), 0);
  // One connection as far as the game knows: no second connect, no drop.
  int connects = 0;
  for (const Json& l : b) connects += isService(l, "connected_to_master") ? 1 : 0;
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(find(b, [](const Json& l) { return isService(l, "disconnected"); }), -1);
  EXPECT_EQ(problemsIn(a), "");
  EXPECT_EQ(problemsIn(b), "");
  EXPECT_EQ(second->stop(), 0) << second->output();
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

}  // namespace
