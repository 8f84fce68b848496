#include "service/server/ServerLoop.h"

#include "service/server/RoomServer.h"

namespace fw::service {

namespace {
// Idle, a pass waits this long for traffic before it runs the timeouts anyway.
constexpr int kIdleWaitMs = 5;
}  // namespace

ServerLoop::ServerLoop(ServerTransport& transport, RoomServer& server)
    : transport_(transport), server_(server), start_(Clock::now()) {}

double ServerLoop::pass() {
  transport_.wait(kIdleWaitMs);
  const auto updateStart = Clock::now();
  const double now = std::chrono::duration<double>(updateStart - start_).count();
  server_.update(now);
  if (const double delay = server_.batchDelay(); delay > 0) {
    transport_.gatherUntil(updateStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay)));
  }
  return now;
}

}  // namespace fw::service
