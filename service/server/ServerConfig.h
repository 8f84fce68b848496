// Settings of a room server: identity, caps, rates and timeouts.
//
// Defaults suit a small public server; fireworks-server reads overrides from
// a JSON file (--config) and then from its command line. Unknown keys and
// values of the wrong type or range are reported, not ignored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw::service {

struct ServerConfig {
  std::string appId = "fireworks";  // clients of another application are refused
  std::string serverName = "fireworks-server";
  std::size_t maxPlayers = 2000;  // connected clients
  std::size_t maxRooms = 1000;
  std::size_t maxPlayersPerRoom = 20;  // a room asking for 0 or more gets this
  std::size_t maxCreationsPerRoom = 2000;
  double messagesPerSecond = 300;  // per client, sustained
  double messageBurst = 600;       // per client, short bursts
  double handshakeTimeout = 5;     // seconds from connect to hello
  double silenceTimeout = 15;      // seconds without any message
  // Above this many incoming messages per second relayed to someone, the
  // server's loop lets arrivals gather for batchInterval seconds between
  // updates, so each client gets what is due to it bundled into fewer
  // datagrams (0: never).
  double batchAbovePerSecond = 16000;
  double batchInterval = 0.008;

  // Template names a client may have created on every peer; empty: any (the
  // games refuse what is not a networked object either way).
  std::vector<std::string> creatableTemplates;
  // Entering rooms and the lobby, per client: a burst and a sustained rate.
  double roomChangeBurst = 10;
  double roomChangesPerSecond = 1;
  // Connections at once from one address (0: no limit). A client's message
  // and room-change budgets stay with its address when it reconnects.
  std::size_t maxConnectionsPerAddress = 32;
  // What may wait for one client before the server cuts it off as too slow:
  // a late joiner's copy of a full room fits several times over.
  std::size_t maxQueuedBytesPerClient = 1 << 20;
  // The operator's standing announcement (a message of the day), sent to
  // every game right after it connects; empty: none. Kept as cleanText
  // leaves it (limits::kMaxAnnouncement bytes, no control characters).
  std::string announcement;

  // Reads the JSON object in path over the current values; false with a
  // reason on a missing file, bad JSON, unknown key or bad value.
  bool loadFile(const std::string& path, std::string* error);
  bool loadJsonText(const std::string& text, std::string* error);
  // Reads creatableTemplates from a text file: one name a line, blank lines
  // and lines starting with # left out.
  bool loadTemplateList(const std::string& path, std::string* error);
};

}  // namespace fw::service
