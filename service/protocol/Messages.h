// The room service's messages, one plain record per message.
//
// Each record names its type byte and lists its fields once, in wire order,
// through fields(io, message); ByteWriter and ByteReader both walk that list,
// so encoding and decoding cannot drift apart. ClientMessage holds what a
// client may send, ServerMessage what the server sends. The server stamps the
// sender of everything it relays (RemoteCallRelay::sender and friends); no
// client message carries a sender field.
#pragma once

#include "service/protocol/FailureCode.h"
#include "service/protocol/Limits.h"
#include "service/protocol/Value.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace fw::service {

enum class MessageType : std::uint8_t {
  // client to server
  Hello = 1,
  Ping = 2,
  SetNickName = 3,
  JoinLobby = 4,
  LeaveLobby = 5,
  CreateRoom = 6,
  JoinRoom = 7,
  JoinRandomRoom = 8,
  LeaveRoom = 9,
  RemoteCall = 10,
  Instantiate = 11,
  Destroy = 12,
  TransformUpdate = 13,
  CloseConnection = 14,
  RequestOwnership = 15,
  ReleaseOwnership = 16,
  // server to client
  Welcome = 64,
  DisconnectNotice = 65,
  Pong = 66,
  LobbyJoined = 67,
  RoomListUpdate = 68,
  JoinedRoom = 69,
  OperationFailed = 70,
  PlayerEntered = 71,
  PlayerLeft = 72,
  PlayerNickChanged = 73,
  RemoteCallRelay = 74,
  InstantiateRelay = 75,
  DestroyRelay = 76,
  TransformRelay = 77,
  LeftRoom = 78,
  // A frame of several of the above (MessageBatch.h), not a message itself.
  Batch = 79,
  OwnershipChanged = 80,
  HandOver = 81,
  Announcement = 82,
};

// Operation a failure answers.
enum class Operation : std::uint8_t {
  CreateRoom = 1,
  JoinRoom = 2,
  JoinRandomRoom = 3,
  Destroy = 4,
  CloseConnection = 5,
  Instantiate = 6,
  Other = 7,
  Ownership = 8,
};

// ---- client to server ----

struct Hello {
  static constexpr MessageType kType = MessageType::Hello;
  std::uint32_t magic = limits::kHelloMagic;
  std::uint16_t protocolVersion = limits::kProtocolVersion;
  std::string appId;
  std::string appVersion;
  std::string nickName;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.magic);
    io.u16(m.protocolVersion);
    io.str(m.appId, limits::kMaxAppId);
    io.str(m.appVersion, limits::kMaxAppVersion);
    io.str(m.nickName, limits::kMaxNickName);
  }
};

struct Ping {
  static constexpr MessageType kType = MessageType::Ping;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct SetNickName {
  static constexpr MessageType kType = MessageType::SetNickName;
  std::string nickName;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.nickName, limits::kMaxNickName);
  }
};

struct JoinLobby {
  static constexpr MessageType kType = MessageType::JoinLobby;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct LeaveLobby {
  static constexpr MessageType kType = MessageType::LeaveLobby;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct CreateRoom {
  static constexpr MessageType kType = MessageType::CreateRoom;
  std::string name;  // empty: the server picks a unique name
  bool visible = true;
  bool open = true;
  std::uint8_t maxPlayers = 0;  // 0: the server's cap
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.name, limits::kMaxRoomName);
    io.boolean(m.visible);
    io.boolean(m.open);
    io.u8(m.maxPlayers);
  }
};

struct JoinRoom {
  static constexpr MessageType kType = MessageType::JoinRoom;
  std::string name;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.name, limits::kMaxRoomName);
  }
};

struct JoinRandomRoom {
  static constexpr MessageType kType = MessageType::JoinRandomRoom;
  bool createIfNone = false;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.boolean(m.createIfNone);
  }
};

struct LeaveRoom {
  static constexpr MessageType kType = MessageType::LeaveRoom;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct RemoteCall {
  static constexpr MessageType kType = MessageType::RemoteCall;
  std::uint32_t viewId = 0;
  std::string method;
  ValueList args;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
    io.str(m.method, limits::kMaxMethodName);
    io.values(m.args, limits::kMaxArgs);
  }
};

struct Instantiate {
  static constexpr MessageType kType = MessageType::Instantiate;
  std::uint32_t viewId = 0;
  std::string templateName;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The room's own object: owned by whoever is the master client, and kept
  // when its creator leaves (relayed with owner 0).
  bool roomObject = false;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
    io.str(m.templateName, limits::kMaxTemplateName);
    io.vec3(m.position);
    io.quat(m.rotation);
    io.boolean(m.roomObject);
  }
};

struct Destroy {
  static constexpr MessageType kType = MessageType::Destroy;
  std::uint32_t viewId = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
  }
};

struct TransformUpdate {
  static constexpr MessageType kType = MessageType::TransformUpdate;
  std::uint32_t viewId = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
    io.vec3(m.position);
    io.quat(m.rotation);
  }
};

struct CloseConnection {
  static constexpr MessageType kType = MessageType::CloseConnection;
  std::int32_t actorNumber = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.actorNumber);
  }
};

// Asks for a room object's ownership: granted to the first asker while the
// room holds it, refused while another player does.
struct RequestOwnership {
  static constexpr MessageType kType = MessageType::RequestOwnership;
  std::uint32_t viewId = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
  }
};

// Hands a room object this player holds back to the room, so anyone may ask
// for it again; ignored from anyone but its holder.
struct ReleaseOwnership {
  static constexpr MessageType kType = MessageType::ReleaseOwnership;
  std::uint32_t viewId = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
  }
};

// ---- server to client ----

struct Welcome {
  static constexpr MessageType kType = MessageType::Welcome;
  std::string serverName;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.serverName, limits::kMaxRoomName);
  }
};

// Sent before the server closes a connection, so the client can report why.
struct DisconnectNotice {
  static constexpr MessageType kType = MessageType::DisconnectNotice;
  std::uint8_t cause = 0;  // a DisconnectCause
  std::string reason;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u8(m.cause);
    io.str(m.reason, limits::kMaxReason);
  }
};

struct Pong {
  static constexpr MessageType kType = MessageType::Pong;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct LobbyJoined {
  static constexpr MessageType kType = MessageType::LobbyJoined;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

struct RoomEntry {
  std::string name;
  std::uint8_t playerCount = 0;
  std::uint8_t maxPlayers = 0;
  bool open = true;
  bool removed = false;  // the room has left the lobby's list
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.name, limits::kMaxRoomName);
    io.u8(m.playerCount);
    io.u8(m.maxPlayers);
    io.boolean(m.open);
    io.boolean(m.removed);
  }
};

struct RoomListUpdate {
  static constexpr MessageType kType = MessageType::RoomListUpdate;
  std::vector<RoomEntry> rooms;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.list(m.rooms, limits::kMaxRoomsPerListMessage, 6, [](auto& io2, auto& e) { RoomEntry::fields(io2, e); });
  }
};

struct PlayerEntry {
  std::int32_t actorNumber = 0;
  std::string nickName;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.actorNumber);
    io.str(m.nickName, limits::kMaxNickName);
  }
};

// Answers a successful create or join; the room's kept creations follow as
// InstantiateRelay messages, then destroyed scene objects as DestroyRelay.
struct JoinedRoom {
  static constexpr MessageType kType = MessageType::JoinedRoom;
  std::string roomName;
  bool visible = true;
  bool open = true;
  std::uint8_t maxPlayers = 0;
  std::int32_t localActor = 0;
  std::int32_t masterActor = 0;
  bool created = false;              // this join made the room
  std::vector<PlayerEntry> players;  // in joining order, the joiner included
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.roomName, limits::kMaxRoomName);
    io.boolean(m.created);
    io.boolean(m.visible);
    io.boolean(m.open);
    io.u8(m.maxPlayers);
    io.i32(m.localActor);
    io.i32(m.masterActor);
    io.list(m.players, limits::kMaxPlayersPerRoom, 6, [](auto& io2, auto& e) { PlayerEntry::fields(io2, e); });
  }
};

struct OperationFailed {
  static constexpr MessageType kType = MessageType::OperationFailed;
  std::uint8_t operation = 0;  // an Operation
  std::int16_t code = 0;       // a FailureCode
  std::string message;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u8(m.operation);
    io.i16(m.code);
    io.str(m.message, limits::kMaxReason);
  }
};

struct PlayerEntered {
  static constexpr MessageType kType = MessageType::PlayerEntered;
  PlayerEntry player;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    PlayerEntry::fields(io, m.player);
  }
};

struct PlayerLeft {
  static constexpr MessageType kType = MessageType::PlayerLeft;
  std::int32_t actorNumber = 0;
  std::int32_t masterActor = 0;  // the room's master client after the leave
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.actorNumber);
    io.i32(m.masterActor);
  }
};

struct PlayerNickChanged {
  static constexpr MessageType kType = MessageType::PlayerNickChanged;
  PlayerEntry player;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    PlayerEntry::fields(io, m.player);
  }
};

struct RemoteCallRelay {
  static constexpr MessageType kType = MessageType::RemoteCallRelay;
  std::int32_t sender = 0;
  std::uint32_t viewId = 0;
  std::string method;
  ValueList args;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.sender);
    io.u32(m.viewId);
    io.str(m.method, limits::kMaxMethodName);
    io.values(m.args, limits::kMaxArgs);
  }
};

struct InstantiateRelay {
  static constexpr MessageType kType = MessageType::InstantiateRelay;
  std::int32_t owner = 0;
  std::uint32_t viewId = 0;
  std::string templateName;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.owner);
    io.u32(m.viewId);
    io.str(m.templateName, limits::kMaxTemplateName);
    io.vec3(m.position);
    io.quat(m.rotation);
  }
};

struct DestroyRelay {
  static constexpr MessageType kType = MessageType::DestroyRelay;
  std::int32_t sender = 0;  // 0: the server, for a leaving player's objects
  std::uint32_t viewId = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.i32(m.sender);
    io.u32(m.viewId);
  }
};

struct TransformRelay {
  static constexpr MessageType kType = MessageType::TransformRelay;
  std::uint32_t viewId = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
    io.vec3(m.position);
    io.quat(m.rotation);
  }
};

// A room object changed hands (actor numbers, 0 for the room); sent to every
// member, the new owner included, and to late joiners after the creations.
struct OwnershipChanged {
  static constexpr MessageType kType = MessageType::OwnershipChanged;
  std::uint32_t viewId = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.u32(m.viewId);
    io.i32(m.from);
    io.i32(m.to);
  }
};

// Answers a join of a room another process of the service holds: the client
// connects to that address and asks to join the room there.
struct HandOver {
  static constexpr MessageType kType = MessageType::HandOver;
  std::string roomName;
  std::string address;  // "host:port"
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.roomName, limits::kMaxRoomName);
    io.str(m.address, limits::kMaxAddress);
  }
};

// The operator's words to every game connected to this server: sent at once
// to those connected, and the server's standing announcement to each client
// right after its welcome. Only the server sends it: no client message
// carries one, so a client cannot speak to the others this way.
struct Announcement {
  static constexpr MessageType kType = MessageType::Announcement;
  std::string text;
  template <class Io, class M>
  static void fields(Io& io, M& m) {
    io.str(m.text, limits::kMaxAnnouncement);
  }
};

struct LeftRoom {
  static constexpr MessageType kType = MessageType::LeftRoom;
  template <class Io, class M>
  static void fields(Io&, M&) {}
};

using ClientMessage = std::variant<Hello, Ping, SetNickName, JoinLobby, LeaveLobby, CreateRoom, JoinRoom,
                                   JoinRandomRoom, LeaveRoom, RemoteCall, Instantiate, Destroy, TransformUpdate,
                                   CloseConnection, RequestOwnership, ReleaseOwnership>;

using ServerMessage =
    std::variant<Welcome, DisconnectNotice, Pong, LobbyJoined, RoomListUpdate, JoinedRoom, OperationFailed,
                 PlayerEntered, PlayerLeft, PlayerNickChanged, RemoteCallRelay, InstantiateRelay, DestroyRelay,
                 TransformRelay, LeftRoom, OwnershipChanged, HandOver, Announcement>;

}  // namespace fw::service
