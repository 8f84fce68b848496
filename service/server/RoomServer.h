// The room service's server logic: handshake, lobby, rooms, relay and
// authority.
//
// A RoomServer owns no socket: it reads events from a ServerTransport and
// answers through it, so the same logic runs in fireworks-server, embedded in
// the game and on the in-memory network of the tests. Call update(now)
// regularly with a monotonic time in seconds; it handles everything that
// arrived, enforces timeouts and sends the lobby's room-list updates.
//
// The server trusts no client: it stamps the sender of every relayed call,
// lets only an object's owner (the master client for scene objects and for
// objects whose owner has gone) destroy or move it, lets only the master
// client create room objects or close another player's connection, hands a
// room object to the first player who asks while the room holds it,
// throttles clients over their message rate and drops and counts anything
// malformed or over a limit.
//
// Fair limits: each client has a message budget and a room-change budget
// (entering rooms and the lobby); both stay with its address across
// reconnects, and one address holds at most so many connections. A client
// that lets more than maxQueuedBytesPerClient pile up is cut off. Actor
// numbers are handed out afresh until they run out, then the lowest free one
// is reused, so no amount of coming and going locks a room.
//
// Behind a shared RoomDirectory (setDirectory) the server publishes its rooms
// there, its lobby lists the other processes' rooms too, names they hold are
// taken, and a join of one of their rooms is answered with a hand-over to
// the process holding it (RoomServerDirectory.cpp).
#pragma once

#include "service/protocol/DisconnectCause.h"
#include "service/protocol/Messages.h"
#include "service/server/Outbox.h"
#include "service/server/RoomDirectory.h"
#include "service/server/ServerConfig.h"
#include "service/transport/Transport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw::service {

// Upper bounds (seconds) of the relay latency buckets; a last bucket takes
// the rest.
inline constexpr std::array<double, 9> kRelayLatencyBounds{0.0005, 0.001, 0.002, 0.004, 0.008,
                                                           0.016,  0.032, 0.064, 0.128};

struct ServerStats {
  std::size_t rooms = 0;
  std::size_t players = 0;  // connected clients past the handshake
  std::uint64_t messagesIn = 0;
  std::uint64_t messagesOut = 0;  // each copy delivered counts
  std::uint64_t packetsOut = 0;   // what carried them (batches, bare messages)
  std::uint64_t malformed = 0;    // undecodable or out of bounds
  std::uint64_t throttled = 0;    // over the client's message rate
  std::uint64_t refused = 0;      // well-formed but not allowed (authority, state)
  std::uint64_t relayed = 0;      // client messages passed on to a room
  std::uint64_t cutOffSlow = 0;   // clients cut off for letting too much pile up
  std::uint64_t bytesIn = 0;      // messages as received
  std::uint64_t bytesOut = 0;     // datagrams handed to the transport
  std::uint64_t handOvers = 0;    // joins sent on to the process holding the room
  std::uint64_t announcements = 0;  // copies of the operator's announcements sent
  // Relayed messages by the time their pass took, from taking the traffic in
  // (or, while batching, from the end of the pass before, since arrivals
  // gathered from then) to handing the copies to the transport.
  std::array<std::uint64_t, kRelayLatencyBounds.size() + 1> relayLatency{};
  double relayLatencySum = 0;  // seconds, over every relayed message
  std::uint64_t dropped() const { return malformed + throttled + refused; }
};

class RoomServer {
 public:
  RoomServer(ServerTransport& transport, ServerConfig config);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  void update(double now);
  // Tells every client the server is going away and closes their connections.
  void shutdown();
  // The operator's words to every game connected now (past the handshake),
  // cleaned and cut as cleanText does; sent with the next update. Returns
  // how many games it goes to (0 for text that is empty once cleaned).
  std::size_t announce(std::string_view text);

  const ServerStats& stats() const { return stats_; }
  // Seconds the caller's loop should let pass before the next update: the
  // batch interval while the relayed rate is above the batching threshold,
  // otherwise 0 (update as soon as traffic arrives). Only relayed messages
  // that reach someone count: neither what a throttled flooder has dropped
  // nor what it sends into a room of its own slows everyone else down.
  double batchDelay() const { return batching_ ? config_.batchInterval : 0.0; }
  const ServerConfig& config() const { return config_; }
  // Joins this process with others through a shared directory (null: alone).
  // The directory outlives the server or is set back to null first.
  void setDirectory(RoomDirectory* directory);

 private:
  struct NetObject {
    std::int32_t owner = 0;
    bool roomObject = false;  // the room's own: taken by a player, it comes back when they leave
    std::uint64_t order = 0;  // creation order, replayed to late joiners
    std::string templateName;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Room;
  struct Client {
    PeerId peer = 0;
    std::string address;
    bool welcomed = false;
    std::string nickName;
    double connectedAt = 0;
    double lastHeard = 0;
    bool inLobby = false;
    Room* room = nullptr;
    std::int32_t actor = 0;
    double tokens = 0;
    double tokensAt = 0;
    double roomChanges = 0;  // the room-change budget, refilled with tokensAt
    double roomChangeRefusedAt = -1e9;
    double throttleWindowStart = 0;
    std::uint32_t throttledInWindow = 0;
  };
  struct Room {
    std::string name;
    bool visible = true;
    bool open = true;
    std::uint8_t maxPlayers = 0;
    std::int32_t nextActor = 1;
    std::uint64_t nextOrder = 1;
    std::vector<Client*> members;  // joining order; front is the master client
    std::unordered_map<std::uint32_t, NetObject> objects;
    std::unordered_set<std::uint32_t> destroyedSceneViews;
    bool listed = false;  // as last reported to the lobby
    std::uint64_t createdSeq = 0;
  };

  // What one address leaves behind: its connections, and the emptiest
  // budgets a connection from it closed with.
  struct AddressRecord {
    std::size_t connections = 0;
    bool carried = false;
    double tokens = 0;
    double roomChanges = 0;
    double at = 0;
  };

  void onConnected(PeerId peer, const std::string& address);
  void onReceived(PeerId peer, std::span<const std::uint8_t> data);
  void onDisconnected(PeerId peer);
  bool admit(Client& client);
  void handle(Client& client, ClientMessage& message);
  void handleHello(Client& client, std::span<const std::uint8_t> data);

  void joinLobby(Client& client);
  void createRoom(Client& client, CreateRoom& request, Operation operation);
  void joinRoom(Client& client, const std::string& name);
  void joinRandom(Client& client, bool createIfNone);
  void enterRoom(Client& client, Room& room, bool created);
  void leaveRoom(Client& client, bool notifyLeaver);
  void relayCall(Client& client, RemoteCall& call);
  void instantiate(Client& client, Instantiate& request);
  void destroy(Client& client, std::uint32_t viewId);
  void transform(Client& client, const TransformUpdate& update);
  void closeConnection(Client& client, std::int32_t actor);
  void requestOwnership(Client& client, std::uint32_t viewId);
  void releaseOwnership(Client& client, std::uint32_t viewId);
  void refill(Client& client);
  bool takeRoomChange(Client& client, Operation operation);
  std::int32_t nextActorFor(Room& room);
  void cutOffSlowClients();
  void forgetIdleAddresses();
  bool mayControl(const Client& client, const Room& room, std::uint32_t viewId) const;

  void fail(Client& client, Operation operation, FailureCode code, const std::string& message);
  void drop(Client& client, PeerId peer, DisconnectCause cause, const std::string& reason);
  void close(PeerId peer);
  void checkTimeouts();
  void roomChanged(Room& room);
  void sendLobbyUpdates();
  bool isListed(const Room& room) const;
  RoomEntry entryFor(const Room& room, bool removed) const;
  std::string uniqueRoomName();
  // The shared directory (RoomServerDirectory.cpp).
  struct RemoteRoom {
    DirectoryRoom room;
    bool listed = false;  // as last reported to the lobby
  };
  void syncDirectory();
  bool listedRemotely(const DirectoryRoom& room) const;
  const RemoteRoom* remoteRoom(const std::string& name) const;
  std::vector<RoomEntry> remoteListEntries() const;
  void recordRelayLatency(double seconds, std::uint64_t messages);

  template <class M>
  void sendTo(const Client& client, const M& message, Delivery delivery = Delivery::Reliable);
  // A client's message passed on to its room (counted as relayed).
  template <class M>
  void relay(const Room& room, const Client* except, const M& message, Delivery delivery = Delivery::Reliable);
  static bool hasReceivers(const Room& room, const Client* except);
  template <class M>
  void sendToRoom(const Room& room, const Client* except, const M& message, Delivery delivery = Delivery::Reliable);

  ServerTransport& transport_;
  Outbox outbox_;
  ServerConfig config_;
  ServerStats stats_;
  double now_ = 0;
  double nextHousekeeping_ = 0;
  double rateWindowStart_ = 0;
  std::uint64_t rateWindowMessages_ = 0;
  std::uint64_t fannedOut_ = 0;  // relayed messages that had a receiver
  bool batching_ = false;
  std::uint64_t roomSeq_ = 0;
  std::unordered_map<PeerId, std::unique_ptr<Client>> clients_;
  std::unordered_map<std::string, AddressRecord> addresses_;
  std::unordered_set<std::string> creatable_;  // empty: any template
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
  std::vector<Room*> roomOrder_;  // creation order, for stable lists and matchmaking
  std::unordered_set<PeerId> lobby_;
  std::vector<RoomEntry> lobbyPending_;
  std::vector<std::uint8_t> scratch_;
  RoomDirectory* directory_ = nullptr;
  std::uint64_t directorySeen_ = 0;
  bool directoryDirty_ = false;  // a local room changed since the last publish
  double nextPublish_ = 0;
  std::unordered_map<std::string, RemoteRoom> remote_;
  double lastPassEnd_ = 0;  // steady clock seconds
  bool batchedLastPass_ = false;
};

}  // namespace fw::service
