// A room server's figures and health over HTTP, for monitoring systems.
//
//   GET /metrics  the counters, gauges, per-second rates and the relay
//                 latency histogram in the plain text exposition format
//   GET /health   "ok" (200) while the server's loop keeps publishing,
//                 "starting" or "stalled" (503) before the first or once it
//                 has not for a few seconds; a line says whether the room
//                 directory is reachable
//
// The HTTP server runs on threads of its own. The server's loop hands it a
// copy of its figures every so often (publish); requests read that copy, so
// a scrape never touches the relay's state or slows it.
#pragma once

#include "service/server/RoomServer.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace fw::service {

// What the endpoint shows of the directory: none, reachable or not.
enum class DirectoryHealth { None, Reachable, Unreachable };

// Per second over the last window of at least a second.
struct TrafficRates {
  double messagesIn = 0;
  double messagesOut = 0;
  double bytesIn = 0;
  double bytesOut = 0;
  double dropped = 0;
};

class MetricsEndpoint {
 public:
  // Listens on host:port (port 0 picks a free one); null with a reason when
  // it cannot.
  static std::unique_ptr<MetricsEndpoint> start(const std::string& host, unsigned short port, std::string* error);
  ~MetricsEndpoint();

  // From the server's loop; now in seconds, monotonic.
  void publish(const ServerStats& stats, double now, DirectoryHealth directory = DirectoryHealth::None);
  std::string address() const { return host_ + ":" + std::to_string(port_); }
  unsigned short port() const { return port_; }

  // The /metrics page for these figures.
  static std::string render(const ServerStats& stats, const TrafficRates& rates, DirectoryHealth directory);

 private:
  MetricsEndpoint() = default;
  std::string metricsPage() const;
  std::pair<bool, std::string> health() const;

  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::string host_;
  unsigned short port_ = 0;

  mutable std::mutex mutex_;
  ServerStats stats_;
  TrafficRates rates_;
  DirectoryHealth directory_ = DirectoryHealth::None;
  double publishedAt_ = -1;   // steady clock seconds of the last publish
  ServerStats windowStart_;
  double windowStartAt_ = -1;  // the caller's clock
};

}  // namespace fw::service
