// The real programs on loopback: fireworks-server on a free port and games
// joined to one room with --join, read through their event traces. One
// game plays a scenario that throws a firecracker and lights it; both traces
// must tell the whole story, and the other game must see the thrower leave.
//
// The waits below only guard against a hang; what passes or fails is what
// the traces and exit codes say, never how long something took.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Programs.h"

namespace {

using namespace fw::testing;

class OnlinePlay : public ::testing::Test {
 protected:
  OnlinePlay() {
    dir_ = fs::temp_directory_path() / ("fw-online-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~OnlinePlay() override {
    games_.clear();
    server_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::string startServer(const std::string& config = "") { return startRoomServer(dir_, server_, config); }

  Program& game(const std::string& nick, std::vector<std::string> args) {
    // 25 frames a second: slow builds (sanitizers) on a busy machine still keep
    // pace with the wall clock, so no peer's game time falls behind the others'.
    args.insert(args.end(), {"--headless", "--dt", "0.04", "--nick", nick, "--trace", trace(nick).string(),
                             "--data-dir", (dir_ / ("data-" + nick)).string()});
    games_.push_back(std::make_unique<Program>(FW_GAME_PROGRAM, args, dir_ / (nick + ".out")));
    return *games_.back();
  }
  fs::path trace(const std::string& nick) const { return dir_ / (nick + ".jsonl"); }

  // Waits until the game's trace has a line for `match`; returns the lines.
  Lines waitForLine(const std::string& nick, const std::function<bool(const Json&)>& match) {
    Lines t;
    waitUntil([&] {
      t = readTrace(trace(nick));
      return find(t, match) >= 0;
    });
    return t;
  }

  fs::path dir_;
  std::unique_ptr<Program> server_;
  std::vector<std::unique_ptr<Program>> games_;
};

// Who may send a thrown firecracker's ignition: its thrower's own flame, or
// whichever peer's copy of the thrower's flame touched it first.
enum class LitBy { Thrower, AnyPeer };

// What every peer's trace must show of a networked firecracker thrown by
// `thrower`: its creation, the ignition call, a push, the owner's removal
// (after the push when the thrower lit it).
void expectBurst(const Lines& t, int thrower, const std::string& who, LitBy litBy = LitBy::Thrower) {
  SCOPED_TRACE(who);
  const int created = find(t, [&](const Json& l) {
    return l["ev"] == "created" && l.contains("net") && l["template"] == "petasanbantingVariant" &&
           l["owner"] == thrower;
  });
  ASSERT_GE(created, 0) << "no creation of the thrown firecracker";
  const Json view = t[size_t(created)]["view"];
  const int lit = find(
      t,
      [&](const Json& l) {
        return l["ev"] == "rpc_run" && l["view"] == view && l["method"] == "PhotosMenyala" &&
               (litBy == LitBy::AnyPeer || l["sender"] == thrower);
      },
      created);
  ASSERT_GE(lit, 0) << "no ignition call";
  const int pushed = find(
      t, [](const Json& l) { return l["ev"] == "explosion_force"; }, lit);
  EXPECT_GE(pushed, 0) << "no explosion force after the ignition";
  const int removed = find(
      t, [&](const Json& l) { return l["ev"] == "destroyed" && l.contains("net") && l["view"] == view; }, lit);
  ASSERT_GE(removed, 0) << "no removal";
  EXPECT_EQ(t[size_t(removed)]["by"], thrower);
  if (litBy == LitBy::Thrower) {
    EXPECT_GT(removed, pushed);
  }
}

TEST_F(OnlinePlay, OneThrowsAndLightsTheOtherSeesItAllAndThenSeesTheThrowerGo) {
  const std::string server = startServer();
  ASSERT_FALSE(server.empty()) << server_->output();

  // The first in the room places the village's items, and only an item's
  // owner can pick it up, so the thrower goes first; its scenario waits for
  // the watcher before it starts.
  Program& ann = game("Ann", {"--join", "Evening", "--server", server, "--script", FW_THROW_SCENARIO});
  const Lines annJoined = waitForLine("Ann", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(find(annJoined, [](const Json& l) { return isService(l, "joined_room"); }), 0) << ann.output();
  Program& bob = game("Bob", {"--join", "Evening", "--server", server});
  const Lines bobJoined = waitForLine("Bob", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(find(bobJoined, [](const Json& l) { return isService(l, "joined_room"); }), 0) << bob.output();

  EXPECT_EQ(ann.waitForExit(), 0) << ann.output();
  const Lines a = readTrace(trace("Ann"));
  const int annActor = a[size_t(find(a, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];
  const Lines b =
      waitForLine("Bob", [&](const Json& l) { return isService(l, "player_left") && l["actor"] == annActor; });
  EXPECT_EQ(bob.stop(), 0) << bob.output();
  const int bobActor = b[size_t(find(b, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];

  // The scenario ran through: every step carried out.
  int steps = 0;
  for (const Json& l : a) {
    if (l["ev"] != "step") continue;
    ++steps;
    EXPECT_EQ(l["ok"], true) << l.dump();
  }
  EXPECT_GE(steps, 10);
  EXPECT_GE(find(a, [&](const Json& l) { return isService(l, "player_entered") && l["actor"] == bobActor; }), 0);
  // The thrower's flame and the watcher's copy of it both reach the
  // firecracker; whichever peer's touches first sends the ignition.
  expectBurst(a, annActor, "the thrower", LitBy::AnyPeer);
  expectBurst(b, annActor, "the watcher", LitBy::AnyPeer);
  const auto sentIgnition = [](const Json& l) { return l["ev"] == "rpc_sent" && l["method"] == "PhotosMenyala"; };
  EXPECT_TRUE(find(a, sentIgnition) >= 0 || find(b, sentIgnition) >= 0) << "no flame sent the ignition";

  // The watcher sees the thrower leave, and its player go with it.
  const int annPlayer = find(b, [&](const Json& l) {
    return l["ev"] == "created" && l.contains("net") && l["template"] == "Player" && l["owner"] == annActor;
  });
  ASSERT_GE(annPlayer, 0);
  const int left = find(b, [&](const Json& l) { return isService(l, "player_left") && l["actor"] == annActor; });
  const int gone = find(b, [&](const Json& l) {
    return l["ev"] == "destroyed" && l.contains("net") && l["view"] == b[size_t(annPlayer)]["view"];
  });
  EXPECT_GE(left, 0);
  EXPECT_GE(gone, 0) << "the thrower's player stayed on the watcher's side";

  EXPECT_EQ(errorsIn(a), "");
  EXPECT_EQ(errorsIn(b), "");
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

// The village's items belong to the room: a player who is not the host asks
// for the item it presses "Equip" next to, gets it, and throws and lights it;
// the host sees the hand-over and the burst, and the item goes back to the
// room when the thrower leaves.
TEST_F(OnlinePlay, APlayerWhoIsNotTheHostTakesAVillageItemAndThrowsIt) {
  const std::string server = startServer();
  ASSERT_FALSE(server.empty()) << server_->output();
  Program& ann = game("Ann", {"--join", "Evening", "--server", server});
  const Lines annJoined = waitForLine("Ann", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(find(annJoined, [](const Json& l) { return isService(l, "joined_room"); }), 0) << ann.output();
  Program& bob = game("Bob", {"--join", "Evening", "--server", server, "--script", FW_THROW_SCENARIO});
  EXPECT_EQ(bob.waitForExit(), 0) << bob.output();
  const Lines b = readTrace(trace("Bob"));
  const int bobJoined = find(b, [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(bobJoined, 0) << bob.output();
  const int bobActor = b[size_t(bobJoined)]["actor"];
  const Lines a = waitForLine("Ann", [&](const Json& l) { return l["ev"] == "ownership" && l["from"] == bobActor; });
  EXPECT_EQ(ann.stop(), 0) << ann.output();

  for (const Lines* t : {&a, &b}) {
    SCOPED_TRACE(t == &a ? "the host" : "the taker");
    const int taken =
        find(*t, [&](const Json& l) { return l["ev"] == "ownership" && l["from"] == 0 && l["to"] == bobActor; });
    ASSERT_GE(taken, 0) << "no hand-over of the item";
    // The taker's firecracker, lit, burst and removed by the taker.
    expectBurst(*t, bobActor, t == &a ? "the host" : "the taker", LitBy::AnyPeer);
  }
  // Taken items go back to the room, not away, when the taker leaves.
  const int back =
      find(a, [&](const Json& l) { return l["ev"] == "ownership" && l["from"] == bobActor && l["to"] == 0; });
  ASSERT_GE(back, 0);
  // Local objects' destroyed lines carry no view.
  EXPECT_LT(find(a,
                 [&](const Json& l) {
                   return l["ev"] == "destroyed" && l.contains("view") && l["view"] == a[size_t(back)]["view"];
                 }),
            0);
  EXPECT_EQ(errorsIn(a), "");
  EXPECT_EQ(errorsIn(b), "");
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

// Error and warning lines: none is expected in these runs.
std::string complaintsIn(const Lines& t) {
  std::string lines;
  for (const Json& l : t)
    if (l["ev"] == "log" && (l["level"] == "error" || l["level"] == "warning"))
      lines += l["level"].get<std::string>() + ": " + l["text"].get<std::string>() + "\n";
  return lines;
}

// What every peer's trace must show of a thrown firecracker that each peer
// lights where its copy of the holder's flame touches it: the ignition, the
// burst's explosion forces (a watcher's own copy follows the thrower's and is
// not pushed), and its removal (its own after the burst on the watchers, the
// owner's through the room on the thrower's side).
void expectLocalBurst(const Lines& t, int thrower, const std::string& who) {
  SCOPED_TRACE(who);
  const int created = find(t, [&](const Json& l) {
    return l["ev"] == "created" && l.contains("net") && l["template"] == "petasandefaultVariant" &&
           l["owner"] == thrower;
  });
  ASSERT_GE(created, 0) << "no creation of the thrown firecracker";
  const Json id = t[size_t(created)]["id"];
  const int lit = find(
      t, [](const Json& l) { return l["ev"] == "log" && l["text"] == "kode berhasil!!!"; }, created);
  ASSERT_GE(lit, 0) << "the flame never lit this peer's copy";
  const int pushed = find(
      t, [](const Json& l) { return l["ev"] == "explosion_force"; }, lit);
  ASSERT_GE(pushed, 0) << "no burst after the ignition";
  const int removed = find(
      t, [&](const Json& l) { return l["ev"] == "destroyed" && !l.contains("net") && l["id"] == id; }, pushed);
  EXPECT_GE(removed, 0) << "the spent firecracker stayed";
}

TEST_F(OnlinePlay, ALocalFirecrackerBurstsForEveryoneWhoseFlameTouchesItAndLeavesNoGhost) {
  const std::string server = startServer();
  ASSERT_FALSE(server.empty()) << server_->output();

  Program& ann = game("Ann", {"--join", "Dusk", "--server", server, "--script", FW_LOCAL_SCENARIO});
  const Lines annJoined = waitForLine("Ann", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(find(annJoined, [](const Json& l) { return isService(l, "joined_room"); }), 0) << ann.output();
  const int annActor =
      annJoined[size_t(find(annJoined, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];
  Program& bob = game("Bob", {"--join", "Dusk", "--server", server});
  Program& cid = game("Cid", {"--join", "Dusk", "--server", server});

  // Once the thrower's own copy has burst and gone from the room, a fourth
  // player comes in while the thrower is still there.
  const Lines gone = waitForLine("Ann", [](const Json& l) {
    return l["ev"] == "destroyed" && l.contains("net") && l["name"] == "petasandefaultVariant(Clone)";
  });
  ASSERT_TRUE(ann.running()) << "the thrower left before the firecracker was removed";
  Program& dee = game("Dee", {"--join", "Dusk", "--server", server, "--seconds", "3"});
  EXPECT_EQ(dee.waitForExit(), 0) << dee.output();
  EXPECT_EQ(ann.waitForExit(), 0) << ann.output();
  EXPECT_EQ(bob.stop(), 0) << bob.output();
  EXPECT_EQ(cid.stop(), 0) << cid.output();

  const Lines a = readTrace(trace("Ann")), b = readTrace(trace("Bob")), c = readTrace(trace("Cid")),
              d = readTrace(trace("Dee"));
  for (const Json& l : a) {
    if (l["ev"] != "step") continue;
    EXPECT_EQ(l["ok"], true) << l.dump();
  }
  expectLocalBurst(a, annActor, "the thrower");
  expectLocalBurst(b, annActor, "a watcher");
  expectLocalBurst(c, annActor, "another watcher");
  // The thrower removed it from the room, after its own burst.
  const int annBurst = find(
      a, [](const Json& l) { return l["ev"] == "explosion_force" && l["name"] == "petasandefaultVariant(Clone)"; });
  const int annRemoved = find(gone, [](const Json& l) {
    return l["ev"] == "destroyed" && l.contains("net") && l["name"] == "petasandefaultVariant(Clone)";
  });
  EXPECT_EQ(gone[size_t(annRemoved)]["by"], annActor);
  EXPECT_LT(annBurst, annRemoved);

  // The late player found the thrower there, and no spent firecracker.
  EXPECT_GE(find(d,
                 [&](const Json& l) {
                   return l["ev"] == "created" && l.contains("net") && l["template"] == "Player" &&
                          l["owner"] == annActor;
                 }),
            0);
  EXPECT_EQ(find(d, [](const Json& l) { return l["ev"] == "created" && l["template"] == "petasandefaultVariant"; }),
            -1);

  for (const auto& [who, t] : {std::pair{"Ann", &a}, {"Bob", &b}, {"Cid", &c}, {"Dee", &d}})
    EXPECT_EQ(complaintsIn(*t), "") << who;
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

TEST_F(OnlinePlay, LeavingThroughTheSettingsMenuDropsWhatIsHeldEverywhere) {
  const std::string server = startServer();
  ASSERT_FALSE(server.empty()) << server_->output();
  Program& ann = game("Ann", {"--join", "Evening", "--server", server, "--script", FW_LEAVE_SCENARIO});
  waitForLine("Ann", [](const Json& l) { return isService(l, "joined_room"); });
  Program& bob = game("Bob", {"--join", "Evening", "--server", server});
  waitForLine("Bob", [](const Json& l) { return isService(l, "joined_room"); });

  EXPECT_EQ(ann.waitForExit(), 0) << ann.output();
  const Lines a = readTrace(trace("Ann"));
  const int annActor = a[size_t(find(a, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];
  const Lines b =
      waitForLine("Bob", [&](const Json& l) { return isService(l, "player_left") && l["actor"] == annActor; });
  EXPECT_EQ(bob.stop(), 0) << bob.output();

  for (const Json& l : a) {
    if (l["ev"] == "step") EXPECT_EQ(l["ok"], true) << l.dump();
  }
  // Both items leave Ann's hand on both sides, before Ann is gone.
  const int left = find(b, [&](const Json& l) { return isService(l, "player_left") && l["actor"] == annActor; });
  for (const Lines* t : {&a, &b}) {
    int drops = 0;
    int last = -1;
    for (size_t i = 0; i < t->size(); ++i) {
      const Json& l = (*t)[i];
      if (l["ev"] == "rpc_run" && l["method"] == "Drop" && l["sender"] == annActor) {
        ++drops;
        last = int(i);
      }
    }
    EXPECT_EQ(drops, 2) << (t == &a ? "Ann" : "Bob");
    if (t == &b) EXPECT_LT(last, left);
  }
  // Ann ends in the main menu, behind the loading screen, out of the room.
  int lastScene = -1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i]["ev"] == "scene_loaded") lastScene = int(i);
  ASSERT_GE(lastScene, 0);
  EXPECT_EQ(a[size_t(lastScene)]["scene"], "MainMenu");
  EXPECT_GE(find(a, [](const Json& l) { return l["ev"] == "loading" && l["scene"] == "MainMenu"; }), 0);
  EXPECT_GE(find(a, [](const Json& l) { return isService(l, "left_room"); }), 0);

  EXPECT_EQ(errorsIn(a), "");
  EXPECT_EQ(errorsIn(b), "");
  // The server saw Ann leave: it told Bob (player_left, waited for above).
  EXPECT_GE(left, 0);
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

TEST_F(OnlinePlay, FailuresEndTheProgramWithALineAndACode) {
  // One seat per room, taken.
  const std::string server = startServer(R"({"maxPlayersPerRoom": 1})");
  ASSERT_FALSE(server.empty()) << server_->output();
  Program& host = game("Host", {"--join", "Evening", "--server", server});
  waitForLine("Host", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_TRUE(host.running()) << host.output();

  // A loopback port nobody listens on.
  std::string silent;
  {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    silent = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    ::close(s);
  }
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {{"--join", "Evening", "--server", server},
       1,
       "fireworks: cannot join room \"Evening\": room \"Evening\" is full"},
      {{"--join", "Evening", "--server", silent}, 1, "fireworks: cannot reach room \"Evening\" on " + silent},
      {{"--join", "", "--server", server}, 2, "fireworks: --join needs a room name"},
      {{"--join", "Evening", "--offline"}, 2, "cannot be combined with --offline"},
      {{"--join", "Evening", "--server", server, "--scene", "NoSuchPlace"}, 1, "no scene named \"NoSuchPlace\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    Program& guest = game("Guest" + std::to_string(++n), c.args);
    const int code = guest.waitForExit(30);
    const std::string out = guest.output();
    EXPECT_EQ(code, c.code) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_TRUE(host.running()) << "the failures did not disturb the one in the room";
  EXPECT_EQ(host.stop(), 0) << host.output();
}

// Two players in a room through the real keys and panels: the guest says a
// line with the chat keys and one with the on-screen buttons, and the host
// sees them under the name the server
// vouches for (typed tags stay text); the host's player list holds both;
// the host kicks the guest by nick name, who lands in "KickPlayer", and the
// host's list is down to one.
TEST_F(OnlinePlay, AChatLineReachesTheHostWhoSeesBothListedAndKicksTheGuest) {
  const std::string server = startServer();
  ASSERT_FALSE(server.empty()) << server_->output();
  Program& ann = game("Ann", {"--join", "Evening", "--server", server, "--script", FW_KICK_SCENARIO});
  const Lines annJoined = waitForLine("Ann", [](const Json& l) { return isService(l, "joined_room"); });
  ASSERT_GE(find(annJoined, [](const Json& l) { return isService(l, "joined_room"); }), 0) << ann.output();
  Program& bob = game("Bob", {"--join", "Evening", "--server", server, "--script", FW_CHAT_SCENARIO});
  const Lines b =
      waitForLine("Bob", [](const Json& l) { return l["ev"] == "scene_loaded" && l["scene"] == "KickPlayer"; });
  ASSERT_GE(find(b, [](const Json& l) { return l["ev"] == "scene_loaded" && l["scene"] == "KickPlayer"; }), 0)
      << bob.output();
  const int bobActor = b[size_t(find(b, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];
  const Lines a =
      waitForLine("Ann", [&](const Json& l) { return isService(l, "player_left") && l["actor"] == bobActor; });
  EXPECT_EQ(ann.waitForExit(), 0) << ann.output();
  // A --join game that is removed from its room ends as a lost connection,
  // with the host's reason.
  EXPECT_EQ(bob.waitForExit(), 1) << bob.output();
  EXPECT_NE(bob.output().find("removed from the room by its host"), std::string::npos) << bob.output();
  const int annActor = a[size_t(find(a, [](const Json& l) { return isService(l, "joined_room"); }))]["actor"];

  for (const Lines* t : {&a, &b}) {
    SCOPED_TRACE(t == &a ? "the host" : "the guest");
    const int said = find(*t, [&](const Json& l) { return l["ev"] == "chat_line" && l["sender"] == bobActor; });
    ASSERT_GE(said, 0) << "the line never arrived";
    EXPECT_EQ((*t)[size_t(said)]["name"], "Bob");
    EXPECT_EQ((*t)[size_t(said)]["text"], "hello <b>all</b>");
    const int again = find(
        *t, [&](const Json& l) { return l["ev"] == "chat_line" && l["text"] == "and again"; }, said);
    EXPECT_GE(again, 0) << "the on-screen buttons' line never arrived";
    for (const Json& l : *t) {
      if (l["ev"] == "step") {
        EXPECT_EQ(l["ok"], true) << l.dump();
      }
    }
    EXPECT_EQ(complaintsIn(*t), t == &a ? ""
                                        : "warning: networking: disconnected (disconnect_by_disconnect_message): "
                                          "removed from the room by its host\n");
  }
  const int both = find(a, [&](const Json& l) {
    return l["ev"] == "player_list" && l["actors"] == Json::array({annActor, bobActor}) &&
           l["names"] == Json::array({"Ann", "Bob"});
  });
  ASSERT_GE(both, 0) << "the host's list never held both";
  const int kicked =
      find(a, [](const Json& l) { return l["ev"] == "log" && l["text"] == "Closing connection for Bob"; });
  ASSERT_GE(kicked, both);
  EXPECT_GE(
      find(
          a, [&](const Json& l) { return l["ev"] == "player_list" && l["actors"] == Json::array({annActor}); }, kicked),
      0)
      << "the guest's row stayed";
  EXPECT_EQ(server_->stop(), 0) << server_->output();
}

}  // namespace

namespace {

// The texts of the messages the game's messaging kit handed out.
std::vector<std::string> messagesIn(const Lines& t) {
  std::vector<std::string> texts;
  for (const Json& l : t)
    if (l["ev"] == "message") texts.push_back(l["text"]);
  return texts;
}

std::string warningsIn(const Lines& t) {
  std::string warnings;
  for (const Json& l : t)
    if (l["ev"] == "log" && l["level"] == "warning") warnings += l["text"].get<std::string>() + "\n";
  return warnings;
}

}  // namespace

// The operator speaks through the server's standard input: every game in
// the room hears each line, cleaned and cut; the standing announcement greets
// every game as it connects, also once the input has ended.
TEST_F(OnlinePlay, TheOperatorsAnnouncementsReachEveryGameAndTheServerServesOnPastTheEndOfItsInput) {
  const std::string server =
      startRoomServer(dir_, server_, "", {"--announce", "Welcome\tto the show"}, "server", Program::Input::Pipe);
  ASSERT_FALSE(server.empty()) << server_->output();
  const std::string standing = "Welcome to the show";
  const auto joined = [](const Json& l) { return isService(l, "joined_room"); };
  Program& ann = game("Ann", {"--join", "Evening", "--server", server});
  ASSERT_GE(find(waitForLine("Ann", joined), joined), 0) << ann.output();
  Program& bob = game("Bob", {"--join", "Evening", "--server", server});
  ASSERT_GE(find(waitForLine("Bob", joined), joined), 0) << bob.output();

  ASSERT_TRUE(server_->type("Fireworks at nine\r\n"));
  const std::string garbage = "\x1b[2J" + std::string(300, 'z') + "\x07";
  ASSERT_TRUE(server_->type(garbage + "\n"));
  // At most 200 bytes, without the control characters.
  const std::string cut = "[2J" + std::string(200 - 3, 'z');
  Lines a, b;
  for (const char* nick : {"Ann", "Bob"}) {
    const Lines t = waitForLine(nick, [&](const Json& l) { return l["ev"] == "message" && l["text"] == cut; });
    SCOPED_TRACE(nick);
    EXPECT_EQ(messagesIn(t), (std::vector<std::string>{standing, "Fireworks at nine", cut}));
    // Each came from the server, as the service reported it.
    const int heard =
        find(t, [](const Json& l) { return isService(l, "announcement") && l["text"] == "Fireworks at nine"; });
    ASSERT_GE(heard, 0);
    EXPECT_EQ(t[size_t(heard)]["from"], "fireworks-server");
    EXPECT_LT(heard, find(t, [](const Json& l) { return l["ev"] == "message" && l["text"] == "Fireworks at nine"; }));
    (std::string(nick) == "Ann" ? a : b) = t;
  }

  // No more input (as under a service manager): the server goes on serving.
  server_->endInput();
  Program& cy = game("Cy", {"--join", "Evening", "--server", server});
  const Lines c = waitForLine("Cy", [&](const Json& l) { return l["ev"] == "message" && l["text"] == standing; });
  EXPECT_EQ(messagesIn(c), (std::vector<std::string>{standing}));
  ASSERT_GE(find(waitForLine("Cy", joined), joined), 0) << cy.output();
  waitForLine("Ann", [](const Json& l) { return isService(l, "player_entered"); });

  for (Program* p : {&ann, &bob, &cy}) EXPECT_EQ(p->stop(), 0) << p->output();
  for (const char* nick : {"Ann", "Bob", "Cy"}) {
    const Lines t = readTrace(trace(nick));
    EXPECT_EQ(errorsIn(t), "") << nick;
    EXPECT_EQ(warningsIn(t), "") << nick;
  }
  EXPECT_TRUE(server_->running()) << "the server stopped at the end of its input";
  const std::string out = server_->output();
  EXPECT_NE(out.find("announced to 2 games: \"Fireworks at nine\""), std::string::npos) << out;
  EXPECT_NE(out.find("announced to 2 games: \"" + cut + "\""), std::string::npos) << out;
  EXPECT_EQ(server_->stop(), 0) << out;
}
