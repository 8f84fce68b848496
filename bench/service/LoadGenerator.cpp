// fw-loadgen: N clients in M rooms against a real fireworks-server on
// loopback, each sending remote calls and transform updates at a set rate.
// Reports relayed messages per second, the UDP datagrams that carried them,
// relay latency p50/p99 and the server's CPU use and memory.
//
//   fw-loadgen [--rooms 100] [--players 8] [--rate 36] [--transform-share 0.5]
//              [--seconds 10] [--threads 8] [--idle N] [--server-binary PATH]
//              [--server-config FILE] [--flooders N] [--flood-rate R] [--quiet-first 1]
//              [--servers N] [--server-cores C,C,...] [--directory URL]
//
// --servers N runs N server processes (room r on process r % N; clients
// connect to their room's process), each pinned to the next core of
// --server-cores when given, all sharing --directory when given. Figures are
// the sum over the processes. Run it under taskset on other cores than the
// servers', so the clients do not take the servers' cores.
//
// --flooders N adds N clients, each alone in a room of its own, sending remote
// calls at --flood-rate (default 550 a second: over the server's budget,
// under the rate that cuts a client off). Compare the others' latency with
// and without them; --quiet-first 1 does both in one run on one server: the
// others' latency first while the flooders keep still, then while they flood.
//
// --idle N connects N clients that send nothing but keep-alives, holds them
// for --seconds and reports the server's memory per connection instead.
#include "ServerChild.h"
#include "service/client/RoomClient.h"
#include "service/transport/EnetClientTransport.h"

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace fw::service;
using Clock = std::chrono::steady_clock;

namespace {

// Runs a load test in three phases. main starts the server as a child process, learns its port
// from the first line it prints, and starts worker threads that each own a share of the clients.
// The workers first join everyone up and report through a shared counter, then send and receive in
// an epoll loop once main sets go. main opens and closes the measured window with
// Counters::measuring, waits for the workers' closing datagram samples, and only then sets stop.
// The latency vectors are merged after the threads are joined, so they need no lock.
std::int32_t microsNow() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
  // Keeps 31 bits, so the value is never negative and wraps about every 35.8 minutes. Two readings
  // must therefore be subtracted under the same mask, as onRemoteCall does.
  return static_cast<std::int32_t>(us & 0x7fffffff);
}

struct Options {
  int rooms = 100;
  int players = 8;
  double rate = 36;  // messages per second per client
  double transformShare = 0.5;
  double seconds = 10;
  int threads = 8;
  int idle = 0;
  int flooders = 0;
  double floodRate = 550;
  bool quietFirst = false;
  std::string serverBinary = FW_SERVER_BINARY;
  std::string serverConfig;  // a settings file for the server, if any
  int servers = 1;
  std::vector<int> serverCores;
  std::string directory;
};

std::vector<int> parseCores(const std::string& text) {
  std::vector<int> cores;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) cores.push_back(std::atoi(item.c_str()));
  return cores;
}

struct Counters {
  std::atomic<bool> measuring{false};
  std::atomic<bool> measuringQuiet{false};  // latency only, before the flooders start
  std::atomic<bool> flooding{true};
  std::atomic<std::uint64_t> relayedCalls{0};
  std::atomic<std::uint64_t> relayedTransforms{0};
  std::atomic<std::uint64_t> errors{0};
  // The clients' UDP datagrams over the measured time (what the server
  // received and sent).
  std::atomic<std::int64_t> datagramsSent{0};
  // Both totals are signed because a worker's opening sample is subtracted before its closing one
  // is added, so they can be negative in between.
  std::atomic<std::int64_t> datagramsReceived{0};
  std::atomic<int> sampled{0};  // threads that took their closing sample
};

// Remembers the socket of the connection it opens, so a thread can wait on
// all its clients' sockets at once instead of polling each.
class SocketConnector : public ClientConnector {
 public:
  ConnectResult connect(const std::string& address) override {
    ConnectResult result = EnetClientTransport::connect(address);
    if (result.transport) {
      transport = static_cast<EnetClientTransport*>(result.transport.get());
      fd = transport->socketHandle();
      // One thread serves many sockets, so datagrams may queue here while it is busy with other
      // clients. The kernel may grant less than the 1 MB asked for.
      const int size = 1024 * 1024;
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return result;
  }
  int fd = -1;
  // Owned by the client; null once the connection has ended.
  const EnetClientTransport* transport = nullptr;
};

class LoadClient : public ClientListener {
 public:
  // Latencies go to latencies[0] while measuring the quiet phase, [1] otherwise.
  LoadClient(const std::string& address, std::string room, Counters& counters,
             std::array<std::vector<std::uint32_t>, 2>& latencies)
      : room_(std::move(room)), counters_(counters), latencies_(latencies) {
    ClientSettings settings;
    settings.nickName = "load";
    settings.regions.overrideAll(address);
    settings.log = [this](LogLevel level, const std::string&) {
      if (level != LogLevel::Info) ++counters_.errors;
    };
    client_ = std::make_unique<RoomClient>(settings, connector_);
    client_->setListener(this);
    client_->connectUsingSettings();
  }

  void onConnectedToMaster() override {
    if (!room_.empty() && !client_->inRoom()) client_->createRoom(room_);
  }
  void onCreateRoomFailed(int code, const std::string&) override {
    if (code == static_cast<int>(FailureCode::RoomNameTaken))
      client_->joinRoom(room_);
    else
      ++counters_.errors;
  }
  void onJoinRoomFailed(int, const std::string&) override { ++counters_.errors; }
  void onJoinedRoom() override { view_ = client_->instantiate("LoadBox", {0, 1, 0}, {1, 0, 0, 0}); }
  void onDisconnected(DisconnectCause) override {
    connector_.transport = nullptr;
    ++counters_.errors;
  }
  void onRemoteCall(const RemoteCallEvent& call) override {
    if (call.local) return;
    const bool quiet = counters_.measuringQuiet;
    if (!quiet && !counters_.measuring) return;
    if (!quiet) ++counters_.relayedCalls;
    auto& sink = latencies_[quiet ? 0 : 1];
    if (!call.args.empty()) {
      if (const auto* sent = std::get_if<std::int32_t>(&call.args[0])) {
        const auto delta = static_cast<std::uint32_t>((microsNow() - *sent) & 0x7fffffff);
        if (sink.size() < sink.capacity()) sink.push_back(delta);
      }
    }
  }
  void onTransformUpdate(std::uint32_t, const glm::vec3&, const glm::quat&) override {
    if (counters_.measuring) ++counters_.relayedTransforms;
  }

  bool ready() const { return client_->inRoom() || (room_.empty() && client_->isConnectedAndReady()); }
  // Gives 0 outside a room, which can't match the size a worker waits for.
  std::size_t roomSize() const { return client_->inRoom() ? client_->currentRoom()->players.size() : 0; }

  void sendOne(bool transform) {
    if (!view_) return;
    if (transform) {
      // Moves the object a little each time, so successive updates carry different positions.
      step_ += 0.1f;
      client_->sendTransform(view_, {step_, 1, 0}, {1, 0, 0, 0});
    } else {
      client_->remoteCall(view_, "PhotosMenyala", {microsNow()});
    }
  }
  void service() { client_->service(); }
  int fd() const { return connector_.fd; }
  std::uint64_t datagramsSent() const { return connector_.transport ? connector_.transport->datagramsSent() : 0; }
  std::uint64_t datagramsReceived() const {
    return connector_.transport ? connector_.transport->datagramsReceived() : 0;
  }

 private:
  SocketConnector connector_;
  std::string room_;
  Counters& counters_;
  std::array<std::vector<std::uint32_t>, 2>& latencies_;
  std::unique_ptr<RoomClient> client_;
  std::uint32_t view_ = 0;
  float step_ = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* v = argv[i + 1];
    if (key == "--rooms")
      o.rooms = std::atoi(v);
    else if (key == "--players")
      o.players = std::atoi(v);
    else if (key == "--rate")
      o.rate = std::atof(v);
    else if (key == "--transform-share")
      o.transformShare = std::atof(v);
    else if (key == "--seconds")
      o.seconds = std::atof(v);
    else if (key == "--threads")
      o.threads = std::max(1, std::atoi(v));
    else if (key == "--idle")
      o.idle = std::atoi(v);
    else if (key == "--flooders")
      o.flooders = std::atoi(v);
    else if (key == "--flood-rate")
      o.floodRate = std::atof(v);
    else if (key == "--server-binary")
      o.serverBinary = v;
    else if (key == "--server-config")
      o.serverConfig = v;
    else if (key == "--quiet-first")
      o.quietFirst = std::atoi(v) != 0;
    else if (key == "--servers")
      o.servers = std::max(1, std::atoi(v));
    else if (key == "--server-cores")
      o.serverCores = parseCores(v);
    else if (key == "--directory")
      o.directory = v;
    else
      return false;
  }
  return argc % 2 == 1;
}

// Reorders v in place instead of sorting it fully. The rank is rounded down: for 1000 samples p99
// is index 989, from 0.99 * 999. Takes microseconds and returns milliseconds.
double percentile(std::vector<std::uint32_t>& v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: fw-loadgen [--rooms M] [--players K] [--rate R] [--transform-share F] [--seconds S]\n"
                 "                  [--threads T] [--idle N] [--server-binary PATH] [--server-config FILE]\n"
                 "                  [--flooders N] [--flood-rate R] [--quiet-first 1] [--servers N]\n"
                 "                  [--server-cores C,C,...] [--directory URL]\n");
    return 2;
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const int players = o.idle > 0 ? o.idle : o.rooms * o.players;
  const int clients = players + (o.idle > 0 ? 0 : o.flooders);
  // Every client comes from loopback here, so no per-address cap.
  std::vector<std::string> serverArgs{"--max-players", std::to_string(clients + 64), "--max-rooms", "5000",
                                      "--max-per-address", "0"};
  if (!o.serverConfig.empty()) serverArgs.insert(serverArgs.end(), {"--config", o.serverConfig});
  if (!o.directory.empty()) serverArgs.insert(serverArgs.end(), {"--directory", o.directory});
  std::vector<std::unique_ptr<bench::ServerChild>> servers;
  std::vector<std::string> addresses;
  for (int k = 0; k < o.servers; ++k) {
    const int core = o.serverCores.empty() ? -1 : o.serverCores[static_cast<std::size_t>(k) % o.serverCores.size()];
    servers.push_back(std::make_unique<bench::ServerChild>(o.serverBinary, serverArgs, core));
    if (servers.back()->port() == 0) {
      std::fprintf(stderr, "fw-loadgen: could not start %s\n", o.serverBinary.c_str());
      return 1;
    }
    addresses.push_back(servers.back()->address());
  }
  // The sums over every process.
  const auto serverCpu = [&] {
    double sum = 0;
    for (const auto& server : servers) sum += server->cpuSeconds();
    return sum;
  };
  const auto serverRss = [&] {
    long sum = 0;
    for (const auto& server : servers) sum += server->rssKb();
    return sum;
  };
  // Room r lives on process r % N.
  const auto addressOf = [&](int client) {
    const int room = client < players ? client / std::max(1, o.players) : client;
    return addresses[static_cast<std::size_t>(room) % addresses.size()];
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long rssBefore = serverRss();

  Counters counters;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  // Flooders get threads of their own, so what the others see is the
  // server's doing, not this program's.
  const int floodThreads = clients > players ? 2 : 0;
  const int workerCount = o.threads + floodThreads;
  std::vector<std::array<std::vector<std::uint32_t>, 2>> latencies(static_cast<std::size_t>(workerCount));
  std::vector<std::thread> workers;
  for (int t = 0; t < workerCount; ++t) {
    workers.emplace_back([&, t] {
      auto& lat = latencies[static_cast<std::size_t>(t)];
      for (auto& phase : lat) phase.reserve(4'000'000 / static_cast<std::size_t>(workerCount));
      std::vector<std::unique_ptr<LoadClient>> mine;
      std::vector<std::size_t> roomSize;  // each client's room when all are in
      std::vector<double> rate;
      const bool floodWorker = t >= o.threads;
      const int first = floodWorker ? players + (t - o.threads) : t;
      const int end = floodWorker ? clients : players;
      for (int i = first; i < end; i += floodWorker ? floodThreads : o.threads) {
        const bool flooder = i >= players;
        const std::string room = o.idle > 0 ? std::string()
                                 : flooder  ? "flood-" + std::to_string(i - players)
                                            : "load-" + std::to_string(i / o.players);
        mine.push_back(std::make_unique<LoadClient>(addressOf(i), room, counters, lat));
        roomSize.push_back(flooder ? 1 : static_cast<std::size_t>(o.players));
        rate.push_back(o.idle > 0 ? 0.0 : flooder ? o.floodRate : o.rate);
      }
      // Join up.
      bool counted = false;
      while (!stop && !go) {
        bool all = true;
        for (std::size_t i = 0; i < mine.size(); ++i) {
          mine[i]->service();
          all = all && mine[i]->ready() && (o.idle > 0 || mine[i]->roomSize() == roomSize[i]);
        }
        if (all && !counted) {
          counted = true;
          ++ready;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      // Send at the rate, spread over the clients; service a client when its
      // socket has data, after it sent, and every 20 ms for ENet's upkeep.
      const int epfd = epoll_create1(0);
      for (std::size_t i = 0; i < mine.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(epfd, EPOLL_CTL_ADD, mine[i]->fd(), &ev);
      }
      // Spread the clients' phases: real players do not send in lockstep.
      std::vector<double> due(mine.size(), 0.0);
      for (std::size_t i = 0; i < due.size(); ++i)
        due[i] = static_cast<double>((i * 7919 + t * 104729) % 1000) / 1000.0;
      std::vector<epoll_event> ready(mine.size());
      std::uint64_t sent = 0;
      auto last = Clock::now();
      auto nextUpkeep = last;
      // Datagram counts at the start (sign -1) and end (+1) of the measured time.
      int sampling = 0;
      auto sample = [&](std::int64_t sign) {
        for (auto& c : mine) {
          counters.datagramsSent += sign * static_cast<std::int64_t>(c->datagramsSent());
          counters.datagramsReceived += sign * static_cast<std::int64_t>(c->datagramsReceived());
        }
      };
      while (!stop) {
        if (sampling == 0 && counters.measuring) {
          sample(-1);
          sampling = 1;
        } else if (sampling == 1 && !counters.measuring) {
          sample(+1);
          sampling = 2;
          ++counters.sampled;
        }
        const int n = epoll_wait(epfd, ready.data(), static_cast<int>(ready.size()), 1);
        for (int k = 0; k < n; ++k) mine[ready[static_cast<std::size_t>(k)].data.u64]->service();
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool still = floodWorker && !counters.flooding;
        for (std::size_t i = 0; i < mine.size(); ++i) {
          due[i] += still ? 0.0 : dt * rate[i];
          bool any = false;
          while (due[i] >= 1.0) {
            due[i] -= 1.0;
            // A fixed share of the messages are transform updates.
            const bool transform = static_cast<double>((sent++ * 7919) % 1000) < o.transformShare * 1000.0;
            mine[i]->sendOne(transform);
            any = true;
          }
          if (any) mine[i]->service();
        }
        if (now >= nextUpkeep) {
          nextUpkeep = now + std::chrono::milliseconds(20);
          for (auto& c : mine) c->service();
        }
      }
      close(epfd);
    });
  }

  const auto joinDeadline = Clock::now() + std::chrono::seconds(60);
  while (ready < workerCount && Clock::now() < joinDeadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ready < workerCount) {
    std::fprintf(stderr, "fw-loadgen: not every client got into its room within 60 s\n");
    stop = true;
    for (auto& w : workers) w.join();
    return 1;
  }
  const long rssConnected = serverRss();
  const std::uint64_t errorsAtStart = counters.errors;
  const bool quietPhase = o.quietFirst && o.flooders > 0;
  if (quietPhase) counters.flooding = false;
  go = true;
  if (quietPhase) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    counters.measuringQuiet = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    counters.measuringQuiet = false;
    counters.flooding = true;
  }
  // Settle into the rate; flooders first spend their burst allowance, which
  // the server relays in full (600 messages at 550/s against 300/s: 2.4 s).
  std::this_thread::sleep_for(std::chrono::seconds(o.flooders > 0 ? 4 : 1));
  const double cpu0 = serverCpu();
  const auto t0 = Clock::now();
  counters.measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  counters.measuring = false;
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto sampleDeadline = Clock::now() + std::chrono::seconds(2);
  while (counters.sampled < workerCount && Clock::now() < sampleDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double cpu1 = serverCpu();
  const long rssEnd = serverRss();
  stop = true;
  for (auto& w : workers) w.join();

  std::vector<std::uint32_t> all, quiet;
  for (auto& l : latencies) {
    quiet.insert(quiet.end(), l[0].begin(), l[0].end());
    all.insert(all.end(), l[1].begin(), l[1].end());
  }
  const double relayed = static_cast<double>(counters.relayedCalls + counters.relayedTransforms);
  std::printf("clients %d in %d rooms on %d server process%s, %.0f msg/s each (%.0f%% transforms), %.1f s measured\n",
              clients, o.idle > 0 ? 0 : o.rooms, o.servers, o.servers == 1 ? "" : "es", o.idle > 0 ? 0.0 : o.rate,
              o.transformShare * 100, wall);
  std::printf("relayed messages: %.0f/s (%llu calls, %llu transform updates)\n", relayed / wall,
              static_cast<unsigned long long>(counters.relayedCalls.load()),
              static_cast<unsigned long long>(counters.relayedTransforms.load()));
  std::printf("UDP datagrams: server received %.0f/s, sent %.0f/s (%.2f relayed messages per datagram sent)\n",
              static_cast<double>(counters.datagramsSent) / wall,
              static_cast<double>(counters.datagramsReceived) / wall,
              relayed / std::max(1.0, static_cast<double>(counters.datagramsReceived)));
  std::printf("relay latency of remote calls: p50 %.2f ms, p99 %.2f ms (%zu samples)\n", percentile(all, 0.5),
              percentile(all, 0.99), all.size());
  if (quietPhase) {
    const double quietP99 = percentile(quiet, 0.99);
    std::printf("before the flooders started: p50 %.2f ms, p99 %.2f ms (%zu samples); flooded p99 is %.2f x quiet\n",
                percentile(quiet, 0.5), quietP99, quiet.size(), percentile(all, 0.99) / std::max(1e-3, quietP99));
  }
  std::printf("server CPU (all processes): %.0f%% of one core; memory: %ld KB before clients, %ld KB connected, %ld KB at end\n",
              100.0 * (cpu1 - cpu0) / wall, rssBefore, rssConnected, rssEnd);
  std::printf("server memory per connection: %.1f KB\n",
              static_cast<double>(rssEnd - rssBefore) / static_cast<double>(clients));
  std::printf("client errors: %llu\n", static_cast<unsigned long long>(counters.errors - errorsAtStart));
  return counters.errors > errorsAtStart ? 1 : 0;
}
