// fireworks-server: the room service on its own.
//
//   fireworks-server [--port P] [--bind ADDR] [--max-players N]
//                    [--max-rooms N] [--max-per-address N]
//                    [--templates FILE] [--config FILE]
//                    [--metrics [HOST:]PORT] [--directory redis://HOST:PORT]
//                    [--public-address HOST:PORT] [--announce TEXT] [--help]
//
// Each line typed on its standard input is announced at once to every game
// connected to it; --announce TEXT is told to every game as it connects.
// Prints where it listens, a line of figures every 10 s and on exit, and
// stops cleanly (telling every client why) on SIGINT or SIGTERM. With
// --metrics it serves its figures and health over HTTP; with --directory it
// shares its rooms with the other processes of one service.
#include "service/client/RegionConfig.h"
#include "service/protocol/CleanText.h"
#include "service/protocol/Limits.h"
#include "service/server/MetricsEndpoint.h"
#include "service/server/OperatorConsole.h"
#include "service/server/RedisDirectory.h"
#include "service/server/RoomServer.h"
#include "service/server/ServerLoop.h"
#include "service/transport/EnetServerTransport.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// Three layers of settings meet in main(): the defaults in ServerConfig, then the JSON file, then
// the options that parse() has only recorded until that point. The transport opens next and the
// RoomServer is built on it, after which a single loop waits, updates the rooms, may sleep to
// batch work, and prints figures. The signal handler does nothing but set this flag, which the
// loop tests once a pass, so the shutdown itself runs as ordinary code in main(). The exit code is
// 0 after a normal stop or help, 1 when listening fails and 2 for bad options or files.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

constexpr const char* kUsage =
    "usage: fireworks-server [--port P] [--bind ADDR] [--max-players N] [--max-rooms N]\n"
    "                        [--max-per-address N] [--templates FILE] [--config FILE]\n"
    "                        [--metrics [HOST:]PORT] [--directory redis://HOST:PORT]\n"
    "                        [--public-address HOST:PORT] [--announce TEXT] [--help]\n"
    "  --port P          UDP port to listen on (default 4747; 0 picks a free one)\n"
    "  --bind ADDR       address to listen on (default 0.0.0.0, every interface)\n"
    "  --max-players N   most connected players (default 2000, at most 4000)\n"
    "  --max-rooms N     most rooms at once (default 1000)\n"
    "  --max-per-address N  most connections from one address (default 32; 0: no limit)\n"
    "  --templates FILE  the only template names clients may create, one a line\n"
    "                    (default: any; the games still refuse what is not a\n"
    "                    networked object)\n"
    "  --config FILE     JSON settings: appId, serverName, maxPlayers, maxRooms,\n"
    "                    maxPlayersPerRoom, maxCreationsPerRoom, messagesPerSecond,\n"
    "                    messageBurst, handshakeTimeout, silenceTimeout,\n"
    "                    batchAbovePerSecond, batchInterval, creatableTemplates,\n"
    "                    roomChangeBurst, roomChangesPerSecond,\n"
    "                    maxConnectionsPerAddress, maxQueuedBytesPerClient,\n"
    "                    announcement\n"
    "                    (command-line options win over the file)\n"
    "  --metrics [HOST:]PORT  serve /metrics (text exposition format) and /health\n"
    "                    over HTTP (host 127.0.0.1 unless given)\n"
    "  --directory redis://HOST:PORT  share rooms with the other processes of the\n"
    "                    service through this Redis server (default: work alone)\n"
    "  --public-address HOST:PORT  where clients of other processes reach this one\n"
    "                    (default: the --bind address and port, 127.0.0.1 when\n"
    "                    bound to every interface)\n"
    "  --announce TEXT   an announcement shown to every game as it connects, for\n"
    "                    as long as the server runs (the config file's\n"
    "                    \"announcement\"); at most 200 bytes, control characters\n"
    "                    removed\n"
    "Each line typed on standard input is announced at once to every game connected\n"
    "to this process (cut to 200 bytes, control characters removed). Without an\n"
    "input (a service's, /dev/null) the server simply runs on.\n";

// The whole text must be a decimal number within min and max, both included. from_chars skips no
// spaces and takes no sign here, so "80x", " 80", "-1" and an empty text all give nullopt, as does
// a number too large for unsigned long.
std::optional<unsigned long> parseNumber(const char* text, unsigned long min, unsigned long max) {
  unsigned long value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

struct Options {
  unsigned short port = fw::service::RegionConfig::kDefaultPort;
  std::string bind = "0.0.0.0";
  std::optional<unsigned long> maxPlayers;
  std::optional<unsigned long> maxRooms;
  std::optional<unsigned long> maxPerAddress;
  std::string templatesFile;
  std::string configFile;
  std::string metricsHost;  // empty: no metrics
  unsigned short metricsPort = 0;
  std::string directory;
  std::string publicAddress;
  std::optional<std::string> announcement;
};

// "PORT", ":PORT" or "HOST:PORT"; the host is loopback unless given.
bool parseMetrics(const std::string& text, Options& options) {
  const auto colon = text.rfind(':');
  const std::string host = colon == std::string::npos ? "" : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
  const auto n = parseNumber(port.c_str(), 0, 65535);
  if (!n) return false;
  options.metricsHost = host.empty() ? "127.0.0.1" : host;
  options.metricsPort = static_cast<unsigned short>(*n);
  return true;
}

// Returns 0 to go on, otherwise the exit code.
int parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "fireworks-server: %s needs a value\n%s", arg.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--port") {
      const auto n = parseNumber(value, 0, 65535);
      ok = n.has_value();
      if (ok) options.port = static_cast<unsigned short>(*n);
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--max-players") {
      options.maxPlayers = parseNumber(value, 1, 4000);
      ok = options.maxPlayers.has_value();
    } else if (arg == "--max-rooms") {
      options.maxRooms = parseNumber(value, 1, 100000);
      ok = options.maxRooms.has_value();
    } else if (arg == "--max-per-address") {
      options.maxPerAddress = parseNumber(value, 0, 100000);
      ok = options.maxPerAddress.has_value();
    } else if (arg == "--templates") {
      options.templatesFile = value;
    } else if (arg == "--config") {
      options.configFile = value;
    } else if (arg == "--metrics") {
      ok = parseMetrics(value, options);
    } else if (arg == "--directory") {
      options.directory = value;
    } else if (arg == "--public-address") {
      options.publicAddress = value;
    } else if (arg == "--announce") {
      options.announcement = fw::service::cleanText(value, fw::service::limits::kMaxAnnouncement);
      if (options.announcement->empty()) {
        std::fprintf(stderr, "fireworks-server: --announce needs text (it is blank once control characters go)\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "fireworks-server: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "fireworks-server: bad value \"%s\" for %s\n", value, arg.c_str());
      return 2;
    }
  }
  return 0;
}

// Turns the server's running totals into rates by keeping the totals of the previous print. With
// 1500 messages in at 10 s and 2500 at 20 s, the second line shows 100/s. The dropped and cut-off
// figures are printed as they come, not as rates.
class StatsLine {
 public:
  void print(const fw::service::ServerStats& s, double now, const char* label) {
    // The final line can follow a periodic one almost at once; the floor of 1 ms keeps the
    // divisions away from zero.
    const double seconds = std::max(1e-3, now - lastTime_);
    std::printf(
        "%s: rooms %zu, players %zu, messages in %.0f/s, out %.0f/s in %.0f packets/s, dropped %llu "
        "(malformed %llu, throttled %llu, refused %llu), cut off as too slow %llu\n",
        label, s.rooms, s.players, (s.messagesIn - lastIn_) / seconds, (s.messagesOut - lastOut_) / seconds,
        (s.packetsOut - lastPackets_) / seconds, static_cast<unsigned long long>(s.dropped()),
        static_cast<unsigned long long>(s.malformed), static_cast<unsigned long long>(s.throttled),
        static_cast<unsigned long long>(s.refused), static_cast<unsigned long long>(s.cutOffSlow));
    // Stdout is usually fully buffered when it goes to a file or pipe, so without this the lines
    // would show up late.
    std::fflush(stdout);
    lastTime_ = now;
    lastIn_ = s.messagesIn;
    lastOut_ = s.messagesOut;
    lastPackets_ = s.packetsOut;
  }

 private:
  double lastTime_ = 0;
  std::uint64_t lastIn_ = 0;
  std::uint64_t lastOut_ = 0;
  std::uint64_t lastPackets_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int code = parse(argc, argv, options); code != 0) return code < 0 ? 0 : code;

  fw::service::ServerConfig config;
  std::string error;
  if (!options.configFile.empty() && !config.loadFile(options.configFile, &error)) {
    std::fprintf(stderr, "fireworks-server: %s\n", error.c_str());
    return 2;
  }
  if (options.maxPlayers) config.maxPlayers = *options.maxPlayers;
  if (options.maxRooms) config.maxRooms = *options.maxRooms;
  if (options.maxPerAddress) config.maxConnectionsPerAddress = *options.maxPerAddress;
  if (options.announcement) config.announcement = *options.announcement;
  if (!options.templatesFile.empty() && !config.loadTemplateList(options.templatesFile, &error)) {
    std::fprintf(stderr, "fireworks-server: %s\n", error.c_str());
    return 2;
  }

  // A few spare slots so clients beyond the cap hear why they are refused.
  auto transport = fw::service::EnetServerTransport::listen(options.bind, options.port, config.maxPlayers + 32, &error);
  if (!transport) {
    std::fprintf(stderr, "fireworks-server: %s\n", error.c_str());
    return 1;
  }
  fw::service::RoomServer server(*transport, config);

  std::unique_ptr<fw::service::MetricsEndpoint> metrics;
  if (!options.metricsHost.empty()) {
    metrics = fw::service::MetricsEndpoint::start(options.metricsHost, options.metricsPort, &error);
    if (!metrics) {
      std::fprintf(stderr, "fireworks-server: %s\n", error.c_str());
      return 1;
    }
    metrics->publish(server.stats(), 0.0);  // healthy from the first line printed
  }

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::printf("fireworks-server listening on %s (protocol %u, application \"%s\", up to %zu players, %zu rooms)\n",
              transport->address().c_str(), static_cast<unsigned>(fw::service::limits::kProtocolVersion),
              config.appId.c_str(), config.maxPlayers, config.maxRooms);
  if (metrics) std::printf("metrics on http://%s/metrics, health on /health\n", metrics->address().c_str());
  if (!config.announcement.empty())
    std::printf("announcing to every game that connects: \"%s\"\n", config.announcement.c_str());
  std::fflush(stdout);
  if (const std::size_t granted = transport->receiveBufferBytes();
      granted < fw::service::EnetServerTransport::kWantedReceiveBuffer) {
    std::fprintf(stderr,
                 "fireworks-server: the system grants a receive buffer of %zu KB of the %zu KB asked, so under heavy "
                 "load datagrams are dropped; raise net.core.rmem_max to serve many players\n",
                 granted / 1024, fw::service::EnetServerTransport::kWantedReceiveBuffer / 1024);
  }
  // After the lines above, so its own lines come after them.
  std::unique_ptr<fw::service::RedisDirectory> directory;
  if (!options.directory.empty()) {
    fw::service::RedisDirectoryOptions directoryOptions;
    directoryOptions.url = options.directory;
    directoryOptions.appId = config.appId;
    directoryOptions.address = options.publicAddress;
    if (directoryOptions.address.empty()) {
      const std::string host = options.bind == "0.0.0.0" ? "127.0.0.1" : options.bind;
      const std::string listening = transport->address();
      directoryOptions.address = host + listening.substr(listening.rfind(':'));
    }
    directoryOptions.log = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
    directory = fw::service::RedisDirectory::start(std::move(directoryOptions), &error);
    if (!directory) {
      std::fprintf(stderr, "fireworks-server: %s\n", error.c_str());
      return 2;
    }
    server.setDirectory(directory.get());
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  StatsLine stats;
  double nextStats = 10.0;
  double nextMetrics = 0;
  const auto publishMetrics = [&](double now) {
    using fw::service::DirectoryHealth;
    const DirectoryHealth health = !directory               ? DirectoryHealth::None
                                   : directory->reachable() ? DirectoryHealth::Reachable
                                                            : DirectoryHealth::Unreachable;
    metrics->publish(server.stats(), now, health);
  };
  fw::service::ServerLoop loop(*transport, server);
  fw::service::OperatorConsole console(STDIN_FILENO, fw::service::limits::kMaxAnnouncement);
  double nextConsole = 0;
  while (!stopRequested) {
    const double now = loop.pass();
    if (now >= nextConsole) {
      nextConsole = now + 0.05;
      for (const std::string& line : console.poll()) {
        const std::size_t reached = server.announce(line);
        std::printf("announced to %zu game%s: \"%s\"\n", reached, reached == 1 ? "" : "s", line.c_str());
        std::fflush(stdout);
      }
    }
    if (metrics && now >= nextMetrics) {
      publishMetrics(now);
      nextMetrics = now + 0.1;
    }
    if (now >= nextStats) {
      stats.print(server.stats(), now, "stats");
      nextStats += 10.0;
    }
  }
  server.shutdown();
  server.setDirectory(nullptr);
  directory.reset();  // this process's rooms leave the directory at once
  transport->drain(500);
  stats.print(server.stats(), seconds(), "final");
  std::printf("fireworks-server stopped\n");
  return 0;
}
