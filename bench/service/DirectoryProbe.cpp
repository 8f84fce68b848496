// fw-directory-probe: what the shared room directory costs and how fast it
// forgets, against real fireworks-server processes on loopback.
//
//   fw-directory-probe --directory redis://127.0.0.1:6390 [--joins 30] [--kills 3]
//                      [--server-binary PATH]
//
// Joins: a player already connected joins a room on its own process, then
// (from a second process) the same room through a hand-over; reported is the
// time from asking to the join, p50 and p90 of each, and the difference.
// Kills: a process holding a room is killed; reported is how long the room
// stays in a lobby of another process.
#include "ServerChild.h"
#include "service/client/RoomClient.h"
#include "service/transport/EnetClientTransport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace fw::service;
using Clock = std::chrono::steady_clock;

namespace {

struct Probe : ClientListener {
  explicit Probe(const std::string& address) {
    ClientSettings settings;
    settings.nickName = "probe";
    settings.regions.overrideAll(address);
    settings.log = [](LogLevel, const std::string&) {};
    client = std::make_unique<RoomClient>(settings, connector);
    client->setListener(this);
    client->connectUsingSettings();
  }
  void onJoinedRoom() override { joined = true; }
  void onJoinRoomFailed(int, const std::string& message) override { failed = message; }
  void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override {
    for (const RoomRecord& room : rooms) {
      if (room.removedFromList)
        std::erase(listed, room.name);
      else if (std::find(listed.begin(), listed.end(), room.name) == listed.end())
        listed.push_back(room.name);
    }
  }
  bool lists(const std::string& name) const { return std::find(listed.begin(), listed.end(), name) != listed.end(); }

  EnetConnector connector;
  std::unique_ptr<RoomClient> client;
  bool joined = false;
  std::string failed;
  std::vector<std::string> listed;
};

// Services the probes until the condition holds; false after `seconds`.
bool until(const std::vector<Probe*>& probes, const std::function<bool()>& condition, double seconds = 10) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    for (Probe* p : probes) p->client->service();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Connects a fresh player, then times its join; negative on failure.
double timedJoin(const std::string& address, const std::string& room, Probe* host) {
  Probe probe(address);
  if (!until({&probe, host}, [&] { return probe.client->isConnectedAndReady(); })) return -1;
  const auto start = Clock::now();
  probe.client->joinRoom(room);
  if (!until({&probe, host}, [&] { return probe.joined || !probe.failed.empty(); }) || !probe.joined) {
    std::fprintf(stderr, "fw-directory-probe: join through %s failed: %s\n", address.c_str(), probe.failed.c_str());
    return -1;
  }
  const double took = seconds(start);
  probe.client->disconnect();
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory;
  std::string binary = FW_SERVER_BINARY;
  int joins = 30;
  int kills = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--directory")
      directory = argv[i + 1];
    else if (key == "--joins")
      joins = std::max(1, std::atoi(argv[i + 1]));
    else if (key == "--kills")
      kills = std::max(0, std::atoi(argv[i + 1]));
    else if (key == "--server-binary")
      binary = argv[i + 1];
    else
      directory.clear(), i = argc;
  }
  if (directory.empty()) {
    std::fprintf(stderr,
                 "usage: fw-directory-probe --directory redis://HOST:PORT [--joins N] [--kills N] "
                 "[--server-binary PATH]\n");
    return 2;
  }
  // Every probe comes from loopback: lift the per-address room-change budget.
  char configPath[] = "/tmp/fw-directory-probe-XXXXXX";
  const int configFd = mkstemp(configPath);
  const std::string config = "{\"roomChangeBurst\": 100000, \"roomChangesPerSecond\": 100000}\n";
  if (configFd < 0 || write(configFd, config.data(), config.size()) != static_cast<ssize_t>(config.size())) {
    std::fprintf(stderr, "fw-directory-probe: cannot write a server config\n");
    return 1;
  }
  close(configFd);
  struct Unlink {
    const char* path;
    ~Unlink() { unlink(path); }
  } unlinkConfig{configPath};
  const std::vector<std::string> args{"--directory", directory,   "--max-per-address", "0",
                                      "--max-rooms", "5000",      "--config",          configPath};

  // ---- joins ----
  {
    bench::ServerChild holder(binary, args);
    bench::ServerChild other(binary, args);
    if (holder.port() == 0 || other.port() == 0) {
      std::fprintf(stderr, "fw-directory-probe: could not start %s\n", binary.c_str());
      return 1;
    }
    Probe host(holder.address());
    Probe lobby(other.address());
    until({&host, &lobby}, [&] { return host.client->isConnectedAndReady() && lobby.client->isConnectedAndReady(); });
    host.client->createRoom("probe");
    lobby.client->joinLobby();
    if (!until({&host, &lobby}, [&] { return host.client->inRoom() && lobby.lists("probe"); })) {
      std::fprintf(stderr, "fw-directory-probe: the room never reached the other process's lobby\n");
      return 1;
    }
    std::vector<double> direct, handed;
    for (int i = 0; i < joins; ++i) {
      const double d = timedJoin(holder.address(), "probe", &host);
      const double h = timedJoin(other.address(), "probe", &host);
      if (d < 0 || h < 0) {
        std::fprintf(stderr, "fw-directory-probe: a join failed\n");
        return 1;
      }
      direct.push_back(d * 1000);
      handed.push_back(h * 1000);
    }
    std::printf("join on the room's own process: p50 %.2f ms, p90 %.2f ms (%d joins)\n", quantile(direct, 0.5),
                quantile(direct, 0.9), joins);
    std::printf("join handed over from another process: p50 %.2f ms, p90 %.2f ms\n", quantile(handed, 0.5),
                quantile(handed, 0.9));
    std::printf("a hand-over adds: %.2f ms at p50, %.2f ms at p90\n", quantile(handed, 0.5) - quantile(direct, 0.5),
                quantile(handed, 0.9) - quantile(direct, 0.9));
  }

  // ---- kills ----
  std::vector<double> listedFor;
  for (int k = 0; k < kills; ++k) {
    bench::ServerChild doomed(binary, args);
    bench::ServerChild survivor(binary, args);
    Probe host(doomed.address());
    Probe lobby(survivor.address());
    const std::string room = "doomed-" + std::to_string(k);
    until({&host, &lobby}, [&] { return host.client->isConnectedAndReady() && lobby.client->isConnectedAndReady(); });
    host.client->createRoom(room);
    lobby.client->joinLobby();
    if (!until({&host, &lobby}, [&] { return lobby.lists(room); })) {
      std::fprintf(stderr, "fw-directory-probe: the room never reached the other process's lobby\n");
      return 1;
    }
    // Let a refresh or two pass so the key is fresh at a random point.
    until({&lobby}, [] { return false; }, 0.3 + 0.37 * k);
    doomed.killHard();
    const auto killed = Clock::now();
    if (!until({&lobby}, [&] { return !lobby.lists(room); }, 30)) {
      std::fprintf(stderr, "fw-directory-probe: a dead process's room stayed listed over 30 s\n");
      return 1;
    }
    listedFor.push_back(seconds(killed));
  }
  if (!listedFor.empty()) {
    std::printf("a killed process's rooms stay listed: max %.2f s, p50 %.2f s (%d kills)\n",
                *std::max_element(listedFor.begin(), listedFor.end()), quantile(listedFor, 0.5), kills);
  }
  return 0;
}
