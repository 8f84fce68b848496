#include "service/server/MetricsEndpoint.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

namespace fw::service {
namespace {

// The loop publishes many times a second; this long without is a stall.
constexpr double kStalledAfter = 5.0;

double clockSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Page {
 public:
  void metric(const char* name, const char* type, const char* help) {
    text_ += "# HELP fireworks_server_";
    text_ += name;
    text_ += ' ';
    text_ += help;
    text_ += "\n# TYPE fireworks_server_";
    text_ += name;
    text_ += ' ';
    text_ += type;
    text_ += '\n';
  }
  void sample(const char* name, double value, const std::string& labels = {}) {
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", value);
    text_ += "fireworks_server_";
    text_ += name;
    if (!labels.empty()) text_ += "{" + labels + "}";
    text_ += ' ';
    text_ += number;
    text_ += '\n';
  }
  void single(const char* name, const char* type, const char* help, double value) {
    metric(name, type, help);
    sample(name, value);
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

std::unique_ptr<MetricsEndpoint> MetricsEndpoint::start(const std::string& host, unsigned short port,
                                                        std::string* error) {
  std::unique_ptr<MetricsEndpoint> endpoint(new MetricsEndpoint());
  endpoint->http_ = std::make_unique<httplib::Server>();
  httplib::Server& http = *endpoint->http_;
  // Two workers are plenty for a scraper or two; the default takes a thread a core.
  http.new_task_queue = [] { return new httplib::ThreadPool(2); };
  MetricsEndpoint* self = endpoint.get();
  http.Get("/metrics", [self](const httplib::Request&, httplib::Response& response) {
    response.set_content(self->metricsPage(), "text/plain; version=0.0.4; charset=utf-8");
  });
  http.Get("/health", [self](const httplib::Request&, httplib::Response& response) {
    const auto [ok, text] = self->health();
    response.status = ok ? 200 : 503;
    response.set_content(text, "text/plain; charset=utf-8");
  });
  int bound = port;
  if (port == 0) {
    bound = http.bind_to_any_port(host);
  } else if (!http.bind_to_port(host, port)) {
    bound = -1;
  }
  if (bound <= 0) {
    if (error) *error = "cannot serve metrics on " + host + ":" + std::to_string(port);
    return nullptr;
  }
  endpoint->host_ = host;
  endpoint->port_ = static_cast<unsigned short>(bound);
  endpoint->thread_ = std::thread([self] { self->http_->listen_after_bind(); });
  return endpoint;
}

MetricsEndpoint::~MetricsEndpoint() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

void MetricsEndpoint::publish(const ServerStats& stats, double now, DirectoryHealth directory) {
  std::lock_guard lock(mutex_);
  stats_ = stats;
  directory_ = directory;
  publishedAt_ = clockSeconds();
  if (windowStartAt_ < 0) {
    windowStart_ = stats;
    windowStartAt_ = now;
    return;
  }
  const double seconds = now - windowStartAt_;
  if (seconds < 1.0) return;
  auto rate = [seconds](std::uint64_t later, std::uint64_t earlier) {
    return static_cast<double>(later - earlier) / seconds;
  };
  rates_.messagesIn = rate(stats.messagesIn, windowStart_.messagesIn);
  rates_.messagesOut = rate(stats.messagesOut, windowStart_.messagesOut);
  rates_.bytesIn = rate(stats.bytesIn, windowStart_.bytesIn);
  rates_.bytesOut = rate(stats.bytesOut, windowStart_.bytesOut);
  rates_.dropped = rate(stats.dropped(), windowStart_.dropped());
  windowStart_ = stats;
  windowStartAt_ = now;
}

std::string MetricsEndpoint::metricsPage() const {
  std::lock_guard lock(mutex_);
  return render(stats_, rates_, directory_);
}

std::pair<bool, std::string> MetricsEndpoint::health() const {
  std::lock_guard lock(mutex_);
  const bool live = publishedAt_ >= 0 && clockSeconds() - publishedAt_ < kStalledAfter;
  std::string text = live ? "ok\n" : publishedAt_ < 0 ? "starting\n" : "stalled\n";
  if (directory_ == DirectoryHealth::Reachable) text += "directory: reachable\n";
  if (directory_ == DirectoryHealth::Unreachable)
    text += "directory: unreachable; serving this process's rooms alone\n";
  return {live, text};
}

std::string MetricsEndpoint::render(const ServerStats& s, const TrafficRates& rates, DirectoryHealth directory) {
  Page page;
  const auto count = [](std::uint64_t n) { return static_cast<double>(n); };
  page.single("rooms", "gauge", "Rooms this process holds.", count(s.rooms));
  page.single("players", "gauge", "Connected players past the handshake.", count(s.players));
  page.single("messages_in_total", "counter", "Messages received from clients.", count(s.messagesIn));
  page.single("messages_out_total", "counter", "Messages sent to clients, each copy counted.", count(s.messagesOut));
  page.single("bytes_in_total", "counter", "Bytes of the messages received.", count(s.bytesIn));
  page.single("bytes_out_total", "counter", "Bytes of the datagrams sent.", count(s.bytesOut));
  page.single("packets_out_total", "counter", "Datagrams sent (batches and lone messages).", count(s.packetsOut));
  page.single("messages_in_per_second", "gauge", "Messages received a second, over the last window.", rates.messagesIn);
  page.single("messages_out_per_second", "gauge", "Messages sent a second, over the last window.", rates.messagesOut);
  page.single("bytes_in_per_second", "gauge", "Bytes received a second, over the last window.", rates.bytesIn);
  page.single("bytes_out_per_second", "gauge", "Bytes sent a second, over the last window.", rates.bytesOut);
  page.single("messages_dropped_per_second", "gauge", "Messages dropped a second, over the last window.",
              rates.dropped);
  page.metric("messages_dropped_total", "counter", "Messages dropped, by why.");
  page.sample("messages_dropped_total", count(s.malformed), "reason=\"malformed\"");
  page.sample("messages_dropped_total", count(s.throttled), "reason=\"throttled\"");
  page.sample("messages_dropped_total", count(s.refused), "reason=\"refused\"");
  page.single("flood_throttles_total", "counter", "Messages and room changes over a client's rate.",
              count(s.throttled));
  page.single("relayed_total", "counter", "Client messages passed on to a room.", count(s.relayed));
  page.single("cut_off_slow_total", "counter", "Clients cut off for letting too much pile up.", count(s.cutOffSlow));
  page.single("hand_overs_total", "counter", "Joins sent on to the process holding the room.", count(s.handOvers));
  page.single("announcements_total", "counter", "Copies of the operator's announcements sent to games.",
              count(s.announcements));
  page.metric("relay_latency_seconds", "histogram",
              "Time a relayed message spends in the server's pass, from arrival to its copies being sent.");
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kRelayLatencyBounds.size(); ++i) {
    cumulative += s.relayLatency[i];
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", kRelayLatencyBounds[i]);
    page.sample("relay_latency_seconds_bucket", count(cumulative), std::string("le=\"") + bound + "\"");
  }
  cumulative += s.relayLatency.back();
  page.sample("relay_latency_seconds_bucket", count(cumulative), "le=\"+Inf\"");
  page.sample("relay_latency_seconds_sum", s.relayLatencySum);
  page.sample("relay_latency_seconds_count", count(cumulative));
  if (directory != DirectoryHealth::None) {
    page.single("directory_up", "gauge", "1 while the shared room directory is reachable.",
                directory == DirectoryHealth::Reachable ? 1 : 0);
  }
  return page.take();
}

}  // namespace fw::service
