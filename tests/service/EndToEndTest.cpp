// The essentials again, through the real fireworks-server program on
// loopback, and through a server embedded in the game's process.
#include "RecordingListener.h"
#include "service/client/RoomClient.h"
#include "service/engine/EmbeddingConnector.h"
#include "service/transport/EnetClientTransport.h"
#include "service/transport/EnetServerTransport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

namespace fw::service::testing {
namespace {

// Runs fireworks-server on a free port and reads what it prints.
class ServerProcess {
 public:
  // Starts the server with its standard output tied to a pipe, then waits for its first line to
  // learn the port. If the pipe, the start or the parsing fails, port_ stays 0, which the test
  // checks before connecting.
  ServerProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Once standard output points at the pipe, both original descriptors can be closed in the
      // child.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      // Port 0 lets the system choose a free port, so runs do not collide.
      execl(FW_SERVER_BINARY, FW_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1", static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and buffered output copied from
      // the parent.
      _exit(127);
    }
    // The parent has to close its copy of the write end, or reading would never see the end of the
    // output after the server exits.
    close(out[1]);
    output_ = fdopen(out[0], "r");
    const std::string first = readLine();
    const auto colon = first.rfind(':', first.find(" ("));
    if (colon != std::string::npos) port_ = std::atoi(first.c_str() + colon + 1);
  }
  ~ServerProcess() {
    // Covers a test that ended early: the server is killed and reaped, so no process is left
    // behind.
    if (pid_ > 0 && !stopped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }
  std::string readLine() {
    char line[512];
    // Blocks until a line arrives. An empty result means the end of the output, since a blank line
    // still carries its newline.
    if (!output_ || !fgets(line, sizeof line, output_)) return {};
    return line;
  }
  // Sends SIGTERM and returns the exit status and everything printed after.
  std::pair<int, std::string> stop() {
    kill(pid_, SIGTERM);
    std::string rest;
    // Reads to the end before waiting for the process. The other way round, a server blocked on a
    // full pipe could never exit.
    for (std::string line = readLine(); !line.empty(); line = readLine()) rest += line;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a process id that has already been reaped.
    stopped_ = true;
    // Gives -1 when a signal ended the process instead of a normal exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, rest};
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  int port_ = 0;
  bool stopped_ = false;
};

// The listener is declared first so that it outlives the client that reports to it.
struct NetPeer {
  RecordingListener events;
  std::unique_ptr<RoomClient> client;
};

class EndToEnd : public ::testing::Test {
 protected:
  // Each peer is held by pointer, so the returned reference and the listener address stay valid
  // when peers_ grows.
  NetPeer& addPeer(const std::string& nick, ClientConnector& connector, const std::string& address) {
    auto peer = std::make_unique<NetPeer>();
    ClientSettings settings;
    settings.nickName = nick;
    settings.regions.overrideAll(address);
    settings.log = [](LogLevel, const std::string&) {};
    peer->client = std::make_unique<RoomClient>(settings, connector);
    peer->client->setListener(&peer->events);
    peers_.push_back(std::move(peer));
    return *peers_.back();
  }

  // Services every client in real time until the condition holds.
  bool waitFor(const std::function<bool()>& condition, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      // Clients make progress only when serviced, so all of them get a turn before the condition
      // is tested, even if it concerns just one.
      for (auto& peer : peers_) peer->client->service();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Declared before peers_, so clients built with it are destroyed first.
  EnetConnector connector_;
  std::vector<std::unique_ptr<NetPeer>> peers_;
};

TEST_F(EndToEnd, EssentialsThroughTheServerProgram) {
  ServerProcess server;
  ASSERT_GT(server.port(), 0) << "fireworks-server did not report its port";
  const std::string address = "127.0.0.1:" + std::to_string(server.port());

  NetPeer& ann = addPeer("Ann", connector_, address);
  NetPeer& bob = addPeer("Bob", connector_, address);
  ASSERT_TRUE(ann.client->connectUsingSettings());
  ASSERT_TRUE(bob.client->connectUsingSettings());
  ASSERT_TRUE(waitFor([&] { return ann.client->isConnectedAndReady() && bob.client->isConnectedAndReady(); }));

  bob.client->joinLobby();
  ASSERT_TRUE(waitFor([&] { return bob.client->inLobby(); }));
  ann.client->createRoom("Kota room");
  ASSERT_TRUE(waitFor(
      [&] { return ann.client->inRoom() && !bob.events.roomLists.empty() && !bob.events.roomLists.back().empty(); }));
  EXPECT_EQ(bob.events.roomLists.back().back().name, "Kota room");

  const std::uint32_t grenade = ann.client->instantiate("Grenade", {1, 2, 3}, {1, 0, 0, 0});
  ann.client->remoteCall(grenade, "PhotosMenyala", {});  // before Bob joins: never shown to him
  // The condition never holds, so this simply services both clients for 0.2 s and gives the call
  // time to pass through the server before Bob joins.
  waitFor([] { return false; }, 0.2);
  bob.client->joinRoom("Kota room");
  ASSERT_TRUE(waitFor([&] { return bob.client->inRoom() && !bob.events.creations.empty(); }));
  EXPECT_EQ(bob.events.creations[0].viewId, grenade);
  EXPECT_EQ(bob.events.creations[0].owner, bob.client->player(1));

  bob.client->remoteCall(grenade, "SendChat", {PlayerRef{2}, std::string("halo")});
  ASSERT_TRUE(waitFor([&] { return ann.events.calls.size() == 2; }));  // her own, then Bob's
  EXPECT_EQ(ann.events.calls[1].sender, ann.client->player(2));
  EXPECT_TRUE(bob.events.matching("rpc").size() == 1);  // only his own

  // Bob did not create the object, so his request is refused at once; Ann's goes through and
  // reaches him.
  EXPECT_FALSE(bob.client->destroy(grenade));
  ann.client->destroy(grenade);
  ASSERT_TRUE(waitFor([&] { return bob.events.has("destroyed " + std::to_string(grenade)); }));

  bob.events.clear();
  ASSERT_TRUE(ann.client->closeConnection(*ann.client->player(2)));
  ASSERT_TRUE(waitFor([&] { return !bob.client->isConnected() && ann.events.has("player_left 2"); }));
  // The whole list is compared, so the order counts: he leaves the room first, then the connection
  // ends with its cause.
  EXPECT_EQ(bob.events.events, (std::vector<std::string>{"left_room", "disconnected 17"}));

  ann.events.clear();
  std::pair<int, std::string> result;
  // stop() blocks until the server has exited, so it runs on its own thread while this one keeps
  // servicing Ann, who has to notice the shutdown.
  std::thread stopper([&] { result = server.stop(); });
  EXPECT_TRUE(waitFor([&] { return !ann.client->isConnected(); }));
  stopper.join();
  // Read only after the join, since the other thread writes it.
  const auto& [status, printed] = result;
  EXPECT_EQ(status, 0);
  EXPECT_NE(printed.find("final: rooms"), std::string::npos) << printed;
  EXPECT_EQ(ann.events.events, (std::vector<std::string>{"left_room", "disconnected 7"}));
}

TEST_F(EndToEnd, UnansweredAddressAndBadAddressesFailWithTheirCauses) {
  NetPeer& p = addPeer("p", connector_, "not-an-address");
  // The call itself reports failure, and the cause reaches the listener as a disconnect event.
  EXPECT_FALSE(p.client->connectUsingSettings());
  p.client->service();
  EXPECT_EQ(p.events.events, (std::vector<std::string>{"disconnected 3"}));
}

TEST_F(EndToEnd, FirstGameHostsTheEmbeddedServerAndTheSecondJoinsIt) {
  unsigned short port = 0;
  {
    // Listens on port 0 to have the system pick a free port, notes the number, and releases it at
    // the end of the block so that the first game can listen there.
    std::string error;
    auto probe = EnetServerTransport::listen("127.0.0.1", 0, 1, &error);
    ASSERT_TRUE(probe) << error;
    port = probe->port();
  }
  // One connector per game, as each keeps track of the server it hosts itself.
  EmbeddingConnector first;
  EmbeddingConnector second;
  const std::string address = "embedded:" + std::to_string(port);
  NetPeer& host = addPeer("host", first, address);
  NetPeer& guest = addPeer("guest", second, address);
  // The order decides the roles: whoever connects first takes the port and hosts.
  ASSERT_TRUE(host.client->connectToAddress(address));
  ASSERT_TRUE(guest.client->connectToAddress(address));
  EXPECT_NE(first.hosted(), nullptr);
  EXPECT_EQ(second.hosted(), nullptr);  // the port was taken: it joins instead
  ASSERT_TRUE(waitFor([&] { return host.client->isConnectedAndReady() && guest.client->isConnectedAndReady(); }));
  host.client->createRoom("lan");
  ASSERT_TRUE(waitFor([&] { return host.client->inRoom(); }));
  guest.client->joinRoom("lan");
  ASSERT_TRUE(waitFor([&] { return guest.client->inRoom() && host.events.has("player_entered 2"); }));
}

}  // namespace
}  // namespace fw::service::testing
