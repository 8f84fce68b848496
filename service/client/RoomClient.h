// The networking service's client core: connection, lobby, rooms, players and
// the room's traffic, without any engine type.
//
// The game (through the engine's networking service) calls the operations;
// results arrive as events on the one ClientListener while service() runs,
// in the order the server sent them. Operations that need no server answer
// at once instead: offline mode answers every operation locally inside the
// call, and a remote call, creation or removal made here runs on this peer
// inside the call (after it has been sent, so the wire keeps the same order).
//
//   RoomClient client(settings, connector);
//   client.setListener(&listener);
//   client.connectUsingSettings();
//   every frame: client.service();
//
// Joining a room another process of the service holds hands the client over:
// the server names that process's address, the client connects there and
// joins; the game sees only the join (or its failure). While handing over the
// client counts as connected and refuses other operations.
//
// Disconnecting while in a room raises onLeftRoom, then onDisconnected with
// the cause (DisconnectByClientLogic for disconnect()). A failed operation is
// refused with a log line and false; the game is not expected to check.
#pragma once

#include "service/client/ClientListener.h"
#include "service/client/RegionConfig.h"
#include "service/client/RoomRecord.h"
#include "service/protocol/Messages.h"
#include "service/transport/ClientConnector.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw::service {

enum class LogLevel { Info, Warning, Error };

struct ClientSettings {
  std::string appId = "fireworks";
  std::string appVersion = "1";
  RegionConfig regions;
  std::string nickName = "Guest";  // until the game sets one
  // Seconds, monotonic; tests pass the in-memory network's clock.
  std::function<double()> clock;
  std::function<void(LogLevel, const std::string&)> log;
  double pingInterval = 1.0;
  double serverTimeout = 10.0;  // silence from the server before giving up
};

enum class ConnectionState { Disconnected, Connecting, Connected };

class RoomClient {
 public:
  RoomClient(ClientSettings settings, ClientConnector& connector);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void setListener(ClientListener* listener) { listener_ = listener; }

  // ---- connection ----
  bool connectUsingSettings();
  bool connectToRegion(std::string_view regionCode);
  bool connectToAddress(const std::string& address);
  void disconnect();
  // Offline: no socket; every operation is answered locally at once, in one
  // local room whose master client is the local player.
  void setOfflineMode(bool offline);
  bool offlineMode() const { return offline_; }
  ConnectionState state() const { return handingOver() ? ConnectionState::Connected : state_; }
  // True once the server has accepted this client (or offline mode is on),
  // not while the connection is still being made.
  bool isConnected() const { return state() == ConnectionState::Connected; }
  bool isConnectedAndReady() const { return state() == ConnectionState::Connected; }
  // Between a server's hand-over and the join's answer from the next one.
  bool handingOver() const { return !handOverRoom_.empty(); }
  const std::string& currentRegion() const { return region_; }
  const RegionConfig& regions() const { return settings_.regions; }
  // Why the last connection ended, in words (the server's reason if it gave one).
  const std::string& lastDisconnectReason() const { return lastReason_; }
  // The name the server it is connected to gave when it welcomed this client.
  const std::string& serverName() const { return serverName_; }

  // ---- lobby and rooms ----
  bool joinLobby();
  bool inLobby() const { return inLobby_; }
  bool createRoom(const std::string& name, const std::optional<RoomOptions>& options = std::nullopt);
  bool joinRoom(const std::string& name);
  bool joinRandomRoom();
  bool joinRandomOrCreateRoom();
  bool leaveRoom();

  // ---- players ----
  const std::string& nickName() const { return local_->nickName(); }
  void setNickName(const std::string& nickName);
  const PlayerPtr& localPlayer() const { return local_; }
  bool inRoom() const { return room_.has_value(); }
  const CurrentRoom* currentRoom() const { return room_ ? &*room_ : nullptr; }
  PlayerPtr player(std::int32_t actorNumber) const;
  PlayerPtr masterClient() const;
  bool isMasterClient() const;
  // Asks the server to close another player's connection; only the master
  // client may, and the server checks it again.
  bool closeConnection(const PlayerRecord& player);

  // ---- the room's traffic ----
  // Runs on this peer at once, then on every other peer when it arrives.
  bool remoteCall(std::uint32_t viewId, const std::string& method, const ValueList& args);
  // Creates here at once and on every peer; returns the new view id, 0 on refusal.
  // A room object belongs to the room: its owner is always the master client
  // and it stays when its creator leaves; only the master client may create
  // one.
  std::uint32_t instantiate(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                            bool roomObject = false);
  // Only the owner (the master client for scene objects and orphans) may.
  bool destroy(std::uint32_t viewId);
  void sendTransform(std::uint32_t viewId, const glm::vec3& position, const glm::quat& rotation);
  bool isOwnedLocally(std::uint32_t viewId) const;
  // Null for an unknown view or an owner no longer in the room.
  PlayerPtr ownerOf(std::uint32_t viewId) const;
  std::int32_t ownerActorOf(std::uint32_t viewId) const;
  // The room's own object, held by the room right now (no player took it).
  bool heldByRoom(std::uint32_t viewId) const;
  // Asks the server for a room object's ownership; onOwnershipChanged
  // answers a grant (to every peer), onOwnershipRefused a refusal.
  bool requestOwnership(std::uint32_t viewId);
  // True from the request until its answer arrives.
  bool ownershipRequested(std::uint32_t viewId) const;
  // Gives a room object this client holds back to the room; the hand-back
  // reaches every peer (onOwnershipChanged to 0). False when it is not held here.
  bool releaseOwnership(std::uint32_t viewId);

  // ---- pumping ----
  // Reads the transport and delivers what arrived; call once per frame.
  void service();
  // While paused (a scene is loading) arrivals are kept, not delivered.
  void setDispatchPaused(bool paused) { paused_ = paused; }
  bool dispatchPaused() const { return paused_; }

 private:
  struct NetObject {
    std::int32_t owner = 0;
    std::string templateName;
    bool roomObject = false;
  };
  struct Inbound {
    enum class Kind { Opened, Message, Closed } kind = Kind::Message;
    std::optional<ServerMessage> message;
    bool timedOut = false;
    std::uint8_t cause = 0;  // Closed: the server's cause, if it gave one
  };

  double now() const;
  void log(LogLevel level, const std::string& text) const;
  bool requireMaster(const char* operation) const;
  bool requireRoom(const char* operation) const;
  template <class M>
  bool send(const M& message, Delivery delivery = Delivery::Reliable);
  void queue(std::function<void(ClientListener&)> event);
  void raise(const std::function<void(ClientListener&)>& event);
  void pump();
  void handle(Inbound& inbound);
  void handleMessage(ServerMessage& message);
  void connectionEnded(DisconnectCause cause, const std::string& reason, bool deliverNow);
  bool openTransport(const std::string& address, ConnectResult& result);
  void handOver(const HandOver& handOver);
  void enterRoom(const JoinedRoom& joined);
  void enterOfflineRoom(const std::string& name);
  void leaveRoomLocally();
  void setMaster(std::int32_t actor);
  std::uint32_t allocateViewId();
  bool validName(const std::string& name, std::size_t maxBytes) const;

  ClientSettings settings_;
  ClientConnector& connector_;
  ClientListener* listener_ = nullptr;
  std::unique_ptr<ClientTransport> transport_;
  ConnectionState state_ = ConnectionState::Disconnected;
  bool offline_ = false;
  bool inLobby_ = false;
  bool paused_ = false;
  std::string region_;
  std::string lastReason_;
  std::string serverName_;
  double connectStartedAt_ = 0;
  double lastHeard_ = 0;
  double lastSent_ = 0;
  double lastPing_ = 0;
  PlayerPtr local_;
  std::optional<CurrentRoom> room_;
  std::unordered_map<std::uint32_t, NetObject> objects_;
  // The lobby's room list as the server's changes built it, so a second
  // joinLobby() is answered here instead of asking the server again.
  std::vector<RoomRecord> lobbyRooms_;
  std::uint32_t nextViewSeq_ = 1;
  // Ownership requests in the order sent; the server answers them in order.
  std::deque<std::uint32_t> ownershipRequests_;
  std::deque<Inbound> inbox_;
  std::deque<std::function<void(ClientListener&)>> pending_;
  std::vector<std::uint8_t> scratch_;
  std::vector<ServerMessage> decoded_;  // one datagram's messages
  std::string joinRequested_;  // the room last asked for by name
  std::string handOverRoom_;   // the room joined on the next server, while handing over
  int handOverHops_ = 0;
};

}  // namespace fw::service
