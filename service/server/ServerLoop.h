// The loop that keeps a room server going on its transport, shared by
// fireworks-server and the server a game hosts.
//
// Each pass waits briefly for traffic, updates the server (everything that
// arrived is handled and what it owes goes out), and while the server
// batches, spends the rest of the interval taking in arrivals, read and
// acknowledged at once and handed over in the next pass, so a long interval
// never leaves datagrams piling up in the kernel.
#pragma once

#include <chrono>

namespace fw::service {

class RoomServer;
class ServerTransport;

class ServerLoop {
 public:
  ServerLoop(ServerTransport& transport, RoomServer& server);

  // One pass; returns the time, in seconds since the loop began, that the
  // server was updated at.
  double pass();

 private:
  using Clock = std::chrono::steady_clock;
  ServerTransport& transport_;
  RoomServer& server_;
  Clock::time_point start_;
};

}  // namespace fw::service
