// Test helper: room clients on real sockets, each with a recording listener,
// and a wait that services them all in real time until a condition holds.
#pragma once

#include "RecordingListener.h"
#include "service/client/RoomClient.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fw::service::testing {

struct NetPeer {
  RecordingListener events;
  std::unique_ptr<RoomClient> client;
};

class LoopbackPeers {
 public:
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
      for (auto& peer : peers_) peer->client->service();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 protected:
  std::vector<std::unique_ptr<NetPeer>> peers_;
};

}  // namespace fw::service::testing
