#include "service/client/RoomClient.h"

#include "service/protocol/ByteReader.h"
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace fw::service {
namespace {

constexpr const char* kOfflineRoomName = "offline room";
// A server lists at most this many rooms; more from one is not kept.
constexpr std::size_t kMaxKnownRooms = 100000;
// Servers whose directories disagree could hand a client back and forth.
constexpr int kMaxHandOvers = 2;

// Drops control characters and cuts at a character boundary, so the name
// always passes the server's checks.
std::string cleanNickName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The lead byte gives the character's length: 0x41 means 1 byte, 0xC3 means 2, 0xE2 means 3. A
    // stray continuation byte, or a character that runs past the end, ends the loop and keeps what
    // was gathered so far.
    std::size_t length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || i + length > name.size()) break;
    const std::string piece = name.substr(i, length);
    i += length;
    if (!isCleanUtf8(piece)) continue;
    // The limit counts bytes, and a character that would cross it is left out whole.
    if (out.size() + piece.size() > limits::kMaxNickName) break;
    out += piece;
  }
  return out;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::quat normalised(const glm::quat& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero or non-finite quaternion has no direction to keep, and dividing by a zero length would
  // give NaN, so the identity rotation stands in.
  if (!std::isfinite(length) || length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

}  // namespace

RoomClient::RoomClient(ClientSettings settings, ClientConnector& connector)
    : settings_(std::move(settings)), connector_(connector) {
  // This record lives as long as the client and is reused in every room, so whoever holds the
  // pointer sees its actor number and master flag change in place. Actor number 0 means outside a
  // room.
  local_ = std::make_shared<PlayerRecord>(0, cleanNickName(settings_.nickName), true);
}

// Flushes here because no later service() will do it. The listener gets no event.
RoomClient::~RoomClient() {
  if (transport_) {
    transport_->disconnect();
    transport_->flush();
  }
}

double RoomClient::now() const {
  // A clock from the settings lets the caller drive timeouts and pings; the fallback is steady, so
  // changes to the system time do not disturb them.
  if (settings_.clock) return settings_.clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RoomClient::log(LogLevel level, const std::string& text) const {
  if (settings_.log) {
    settings_.log(level, text);
    return;
  }
  // Indexed by the level's value, so the order must match LogLevel.
  static constexpr const char* kLevels[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[service] %s: %s\n", kLevels[static_cast<int>(level)], text.c_str());
}

// True means that the message was encoded and handed to the transport, not that it arrived. The
// time noted here feeds the ping decision in pump().
template <class M>
bool RoomClient::send(const M& message, Delivery delivery) {
  if (!transport_) return false;
  scratch_.clear();
  if (!encodeOne(message, scratch_)) return false;
  transport_->send(scratch_, delivery);
  lastSent_ = now();
  return true;
}

// Held until service(), so the caller of a request is not called back in the middle of it.
void RoomClient::queue(std::function<void(ClientListener&)> event) { pending_.push_back(std::move(event)); }

// Calls the listener right away; without one the event is lost, not kept.
void RoomClient::raise(const std::function<void(ClientListener&)>& event) {
  if (listener_) event(*listener_);
}

// ---- connection ----

bool RoomClient::connectUsingSettings() { return connectToRegion(settings_.regions.defaultRegion()); }

bool RoomClient::connectToRegion(std::string_view regionCode) {
  if (offline_) {
    log(LogLevel::Warning, "connect: offline mode is on; switch it off first");
    return false;
  }
  if (state_ != ConnectionState::Disconnected) {
    log(LogLevel::Warning, "connect: already connected or connecting; disconnect first");
    return false;
  }
  const std::optional<std::string> address = settings_.regions.addressFor(regionCode);
  if (!address) {
    lastReason_ = "unknown region code \"" + std::string(regionCode) + "\"";
    log(LogLevel::Warning, "connect: " + lastReason_);
    // A wrong state only logs and returns false, but an unknown code also reports a disconnect, so
    // a game waiting for the outcome of its connect gets one.
    queue([](ClientListener& l) { l.onDisconnected(DisconnectCause::InvalidRegion); });
    return false;
  }
  region_ = std::string(regionCode);
  // An embedded region has no host of its own; with the default port the connector is given
  // "embedded:4747".
  if (*address == RegionConfig::kEmbedded) {
    return connectToAddress(std::string(RegionConfig::kEmbedded) + ":" +
                            std::to_string(settings_.regions.embeddedPort()));
  }
  return connectToAddress(*address);
}

bool RoomClient::connectToAddress(const std::string& address) {
  if (offline_ || state_ != ConnectionState::Disconnected) {
    log(LogLevel::Warning, "connect: not allowed while connected or offline");
    return false;
  }
  ConnectResult result;
  if (!openTransport(address, result)) {
    const DisconnectCause cause = result.failure;
    queue([cause](ClientListener& l) { l.onDisconnected(cause); });
    return false;
  }
  return true;
}

bool RoomClient::openTransport(const std::string& address, ConnectResult& result) {
  result = connector_.connect(address);
  if (!result.transport) {
    lastReason_ = result.reason;
    log(LogLevel::Warning, "connect to " + address + " failed: " + result.reason);
    return false;
  }
  transport_ = std::move(result.transport);
  state_ = ConnectionState::Connecting;
  connectStartedAt_ = now();
  lastHeard_ = connectStartedAt_;
  lastSent_ = connectStartedAt_;
  lastPing_ = connectStartedAt_;
  inbox_.clear();
  return true;
}

void RoomClient::handOver(const HandOver& message) {
  if (room_ || state_ != ConnectionState::Connected || message.roomName != joinRequested_) {
    log(LogLevel::Warning, "ignored a hand-over to " + message.address + " that answers no join");
    return;
  }
  const std::string room = message.roomName;
  if (++handOverHops_ > kMaxHandOvers) {
    handOverHops_ = 0;
    handOverRoom_.clear();
    const std::string text = "room \"" + room + "\" could not be reached";
    log(LogLevel::Warning, "join: " + text + " (handed over too many times)");
    raise([&text](ClientListener& l) { l.onJoinRoomFailed(static_cast<int>(FailureCode::RoomNotFound), text); });
    return;
  }
  log(LogLevel::Info, "room \"" + room + "\" is held by " + message.address + "; joining it there");
  transport_->disconnect();
  transport_->flush();
  transport_.reset();
  inLobby_ = false;
  lobbyRooms_.clear();
  ConnectResult result;
  if (!openTransport(message.address, result)) {
    handOverRoom_.clear();
    handOverHops_ = 0;
    const std::string text = "the server holding room \"" + room + "\" cannot be reached";
    raise([&text](ClientListener& l) { l.onJoinRoomFailed(static_cast<int>(FailureCode::RoomNotFound), text); });
    connectionEnded(result.failure, result.reason, true);
    return;
  }
  handOverRoom_ = room;
}

void RoomClient::disconnect() {
  // Offline the events are raised before this returns; online connectionEnded() queues them for
  // service().
  if (offline_) {
    if (state_ == ConnectionState::Disconnected) return;
    const bool wasInRoom = room_.has_value();
    leaveRoomLocally();
    state_ = ConnectionState::Disconnected;
    inLobby_ = false;
    if (wasInRoom) raise([](ClientListener& l) { l.onLeftRoom(); });
    raise([](ClientListener& l) { l.onDisconnected(DisconnectCause::DisconnectByClientLogic); });
    return;
  }
  if (state_ == ConnectionState::Disconnected) return;
  transport_->disconnect();
  transport_->flush();
  connectionEnded(DisconnectCause::DisconnectByClientLogic, "disconnected by the client", false);
}

void RoomClient::setOfflineMode(bool offline) {
  if (offline == offline_) {
    // Switching on again after an offline disconnect reconnects locally.
    if (offline_ && state_ == ConnectionState::Disconnected) {
      state_ = ConnectionState::Connected;
      raise([](ClientListener& l) { l.onConnectedToMaster(); });
    }
    return;
  }
  if (offline) {
    if (state_ != ConnectionState::Disconnected) {
      log(LogLevel::Error, "offline mode: disconnect from the server first");
      return;
    }
    offline_ = true;
    state_ = ConnectionState::Connected;
    raise([](ClientListener& l) { l.onConnectedToMaster(); });
    return;
  }
  // Switching offline mode off works in any state. It reports a room that was left, but raises no
  // onDisconnected.
  const bool wasInRoom = room_.has_value();
  leaveRoomLocally();
  offline_ = false;
  inLobby_ = false;
  state_ = ConnectionState::Disconnected;
  if (wasInRoom) raise([](ClientListener& l) { l.onLeftRoom(); });
}

void RoomClient::connectionEnded(DisconnectCause cause, const std::string& reason, bool deliverNow) {
  transport_.reset();
  handOverRoom_.clear();
  handOverHops_ = 0;
  inbox_.clear();
  state_ = ConnectionState::Disconnected;
  inLobby_ = false;
  lastReason_ = reason;
  const bool wasInRoom = room_.has_value();
  leaveRoomLocally();
  if (deliverNow) {
    if (wasInRoom) raise([](ClientListener& l) { l.onLeftRoom(); });
    raise([cause](ClientListener& l) { l.onDisconnected(cause); });
  } else {
    if (wasInRoom) queue([](ClientListener& l) { l.onLeftRoom(); });
    queue([cause](ClientListener& l) { l.onDisconnected(cause); });
  }
}

// ---- lobby and rooms ----

bool RoomClient::joinLobby() {
  if (offline_) {
    if (state_ != ConnectionState::Connected) return false;
    inLobby_ = true;
    raise([](ClientListener& l) { l.onJoinedLobby(); });
    return true;
  }
  if (state_ != ConnectionState::Connected || room_) {
    log(LogLevel::Error, "joinLobby: only possible on the master server, outside a room");
    return false;
  }
  if (inLobby_) {
    // The server sends only changes from now on; the whole list is here.
    queue([rooms = lobbyRooms_](ClientListener& l) {
      l.onJoinedLobby();
      l.onRoomListUpdate(rooms);
    });
    return true;
  }
  // inLobby_ is set only when the server's LobbyJoined is handled.
  return send(JoinLobby{});
}

// The limit counts bytes, not characters. Emptiness is not tested here; callers that need a name
// test it themselves.
bool RoomClient::validName(const std::string& name, std::size_t maxBytes) const {
  return name.size() <= maxBytes && isCleanUtf8(name);
}

bool RoomClient::createRoom(const std::string& name, const std::optional<RoomOptions>& options) {
  if (state_ != ConnectionState::Connected || room_) {
    log(LogLevel::Error, "createRoom: not connected to the master server, or already in a room");
    return false;
  }
  if (!validName(name, limits::kMaxRoomName)) {
    log(LogLevel::Error, "createRoom: invalid room name");
    const auto respond = [](ClientListener& l) {
      l.onCreateRoomFailed(static_cast<int>(FailureCode::InvalidName), "invalid room name");
    };
    // Online the event comes from service(), just as a refusal by the server would; offline
    // everything is raised at once.
    offline_ ? raise(respond) : queue(respond);
    return false;
  }
  if (offline_) {
    // An empty name is allowed when creating, unlike in joinRoom(); offline it gets the fixed room
    // name.
    enterOfflineRoom(name.empty() ? kOfflineRoomName : name);
    return true;
  }
  const RoomOptions opts = options.value_or(RoomOptions{});
  CreateRoom request;
  request.name = name;
  request.visible = opts.isVisible;
  request.open = opts.isOpen;
  // The count travels as one byte. Clamping first turns 300 into 255, where a bare cast would give
  // 44, and -1 into 0.
  request.maxPlayers = static_cast<std::uint8_t>(std::clamp(opts.maxPlayers, 0, 255));
  return send(request);
}

bool RoomClient::joinRoom(const std::string& name) {
  if (state_ != ConnectionState::Connected || room_) {
    log(LogLevel::Error, "joinRoom: not connected to the master server, or already in a room");
    return false;
  }
  if (name.empty() || !validName(name, limits::kMaxRoomName)) {
    log(LogLevel::Error, "joinRoom: invalid room name");
    const auto respond = [](ClientListener& l) {
      l.onJoinRoomFailed(static_cast<int>(FailureCode::InvalidName), "invalid room name");
    };
    offline_ ? raise(respond) : queue(respond);
    return false;
  }
  if (offline_) {
    enterOfflineRoom(name);
    return true;
  }
  joinRequested_ = name;
  handOverHops_ = 0;
  return send(JoinRoom{name});
}

bool RoomClient::joinRandomRoom() {
  if (state_ != ConnectionState::Connected || room_) {
    log(LogLevel::Error, "joinRandomRoom: not connected to the master server, or already in a room");
    return false;
  }
  if (offline_) {
    enterOfflineRoom(kOfflineRoomName);
    return true;
  }
  // The flag is the only difference from the request that joinRandomOrCreateRoom() sends.
  return send(JoinRandomRoom{false});
}

bool RoomClient::joinRandomOrCreateRoom() {
  if (state_ != ConnectionState::Connected || room_) {
    log(LogLevel::Error, "joinRandomOrCreateRoom: not connected to the master server, or already in a room");
    return false;
  }
  if (offline_) {
    enterOfflineRoom(kOfflineRoomName);
    return true;
  }
  return send(JoinRandomRoom{true});
}

// Online the room stays in place until the server's LeftRoom is handled. Either way the listener
// hears onLeftRoom and then onConnectedToMaster, since the client is still connected, only outside
// a room.
bool RoomClient::leaveRoom() {
  if (!requireRoom("leaveRoom")) return false;
  if (offline_) {
    leaveRoomLocally();
    raise([](ClientListener& l) { l.onLeftRoom(); });
    raise([](ClientListener& l) { l.onConnectedToMaster(); });
    return true;
  }
  return send(LeaveRoom{});
}

// Builds the whole room from the server's message before any event is raised, so a listener that
// asks for players or the master inside onJoinedRoom gets full answers.
void RoomClient::enterRoom(const JoinedRoom& joined) {
  CurrentRoom room;
  room.name = joined.roomName;
  room.isVisible = joined.visible;
  room.isOpen = joined.open;
  room.maxPlayers = joined.maxPlayers;
  local_->setActorNumber(joined.localActor);
  for (const PlayerEntry& entry : joined.players) {
    // The local player's entry is the shared local record, not a new one, so comparing pointers
    // still tells who is local.
    room.players[entry.actorNumber] = entry.actorNumber == joined.localActor
                                          ? local_
                                          : std::make_shared<PlayerRecord>(entry.actorNumber, entry.nickName, false);
  }
  // Puts the local player in the table even when the server's list lacks it.
  room.players[joined.localActor] = local_;
  room_ = std::move(room);
  inLobby_ = false;
  objects_.clear();
  nextViewSeq_ = 1;
  // Must follow the filling of the table, because setMaster() marks the records it finds there.
  setMaster(joined.masterActor);
  if (joined.created) raise([](ClientListener& l) { l.onCreatedRoom(); });
  raise([](ClientListener& l) { l.onJoinedRoom(); });
}

// Makes a room of one, with the local player as actor 1 and master, so operations reserved for the
// master work offline too. The events match those of a room created online.
void RoomClient::enterOfflineRoom(const std::string& name) {
  CurrentRoom room;
  room.name = name;
  room.isVisible = false;
  room.maxPlayers = 1;
  local_->setActorNumber(1);
  room.players[1] = local_;
  room_ = std::move(room);
  inLobby_ = false;
  objects_.clear();
  nextViewSeq_ = 1;
  setMaster(1);
  raise([](ClientListener& l) { l.onCreatedRoom(); });
  raise([](ClientListener& l) { l.onJoinedRoom(); });
}

void RoomClient::leaveRoomLocally() {
  if (room_) {
    // Listeners may hold these records after the room is gone, so the flags are cleared before the
    // table goes.
    for (auto& [actor, player] : room_->players) player->setMasterClient(false);
  }
  room_.reset();
  objects_.clear();
  // Refusals are matched to requests by order, so requests left from this room would spoil the
  // matching in the next.
  ownershipRequests_.clear();
  local_->setActorNumber(0);
  local_->setMasterClient(false);
}

// Sets the flag on every record, so the former master loses it in the same pass.
void RoomClient::setMaster(std::int32_t actor) {
  if (!room_) return;
  room_->masterActor = actor;
  for (auto& [number, player] : room_->players) player->setMasterClient(number == actor);
}

// ---- players ----

void RoomClient::setNickName(const std::string& nickName) {
  local_->setNickName(cleanNickName(nickName));
  // A name set before connecting goes out with the Hello instead.
  if (!offline_ && state_ == ConnectionState::Connected) send(SetNickName{local_->nickName()});
}

PlayerPtr RoomClient::player(std::int32_t actorNumber) const {
  if (!room_) return nullptr;
  const auto it = room_->players.find(actorNumber);
  return it == room_->players.end() ? nullptr : it->second;
}

PlayerPtr RoomClient::masterClient() const { return room_ ? player(room_->masterActor) : nullptr; }

bool RoomClient::isMasterClient() const { return room_ && room_->masterActor == local_->actorNumber(); }

bool RoomClient::requireRoom(const char* operation) const {
  if (room_) return true;
  log(LogLevel::Error, std::string(operation) + ": not in a room");
  return false;
}

bool RoomClient::requireMaster(const char* operation) const {
  if (isMasterClient()) return true;
  log(LogLevel::Warning, std::string(operation) + ": only the master client may do that");
  return false;
}

bool RoomClient::closeConnection(const PlayerRecord& target) {
  if (!requireRoom("closeConnection") || !requireMaster("closeConnection")) return false;
  // Membership is checked by actor number, so a record kept from an earlier room is refused when
  // its number is not in use here.
  if (target.isLocal() || !player(target.actorNumber())) {
    log(LogLevel::Warning, "closeConnection: " + target.toString() + " is not another player of this room");
    return false;
  }
  if (offline_) return false;
  // The player stays in the table until the server's PlayerLeft arrives.
  return send(CloseConnection{target.actorNumber()});
}

// ---- the room's traffic ----

bool RoomClient::remoteCall(std::uint32_t viewId, const std::string& method, const ValueList& args) {
  if (!requireRoom("remote call")) return false;
  if (method.empty() || !validName(method, limits::kMaxMethodName)) {
    log(LogLevel::Error, "remote call: invalid method name");
    return false;
  }
  // Sending comes before the local run: when the message cannot be encoded, the call does not run
  // here either, and the peers stay in step.
  if (!offline_ && !send(RemoteCall{viewId, method, args})) {
    log(LogLevel::Error, "remote call \"" + method + "\": arguments over the size limits, not sent");
    return false;
  }
  // The caller's own run happens inside this call, marked local, without waiting for the server.
  RemoteCallEvent call{viewId, method, args, local_, true};
  raise([&call](ClientListener& l) { l.onRemoteCall(call); });
  return true;
}

// Each actor has its own block of ids, so peers can number objects without asking the server. If
// the range were 1000, actor 3 with sequence 5 would get 3005. Returns 0 when there is no usable
// actor number or the block is full.
std::uint32_t RoomClient::allocateViewId() {
  const auto actor = static_cast<std::uint32_t>(local_->actorNumber());
  // Actor 0 would produce ids below kViewIdRange, which destroy() and isOwnedLocally() treat as
  // belonging to the scene.
  if (actor == 0 || actor > limits::kMaxActorNumber) return 0;
  for (std::uint32_t tries = 1; tries < limits::kViewIdRange; ++tries) {
    const std::uint32_t seq = nextViewSeq_;
    // The sequence runs from 1 to the range minus 1 and then starts over; 0 is left out.
    nextViewSeq_ = nextViewSeq_ + 1 >= limits::kViewIdRange ? 1 : nextViewSeq_ + 1;
    const std::uint32_t id = actor * limits::kViewIdRange + seq;
    // After a wrap, ids of objects that still exist are passed over.
    if (!objects_.count(id)) return id;
  }
  return 0;
}

std::uint32_t RoomClient::instantiate(const std::string& templateName, const glm::vec3& position,
                                      const glm::quat& rotation, bool roomObject) {
  if (!requireRoom("instantiate")) return 0;
  if (templateName.empty() || !validName(templateName, limits::kMaxTemplateName) || !finite(position)) {
    log(LogLevel::Error, "instantiate: invalid template name or position");
    return 0;
  }
  if (roomObject && !isMasterClient()) {
    log(LogLevel::Warning, "instantiate \"" + templateName + "\" as a room object: only the master client may");
    return 0;
  }
  const std::uint32_t viewId = allocateViewId();
  if (viewId == 0) {
    log(LogLevel::Error, "instantiate: no free view id");
    return 0;
  }
  // Normalised once, so the server and the local listener get the same rotation.
  const glm::quat rot = normalised(rotation);
  if (!offline_ && !send(Instantiate{viewId, templateName, position, rot, roomObject})) return 0;
  // Owner 0 stands for the room, which isOwnedLocally() and ownerActorOf() read as whoever is
  // master at the time.
  const std::int32_t owner = roomObject ? 0 : local_->actorNumber();
  // Recorded before the event, so the listener can already ask about the new object or destroy it.
  objects_[viewId] = NetObject{owner, templateName, roomObject};
  CreationEvent creation{viewId, templateName, position, rot, owner, roomObject ? nullptr : local_, true};
  raise([&creation](ClientListener& l) { l.onNetworkedCreate(creation); });
  return viewId;
}

bool RoomClient::destroy(std::uint32_t viewId) {
  if (!requireRoom("destroy")) return false;
  // Ids below the first actor's block count as scene objects, which may be removed without an
  // entry in objects_.
  const bool scene = viewId < limits::kViewIdRange;
  const auto it = objects_.find(viewId);
  if (!scene && it == objects_.end()) {
    log(LogLevel::Warning, "destroy: no networked object with view id " + std::to_string(viewId));
    return false;
  }
  if (!offline_) {
    // An object whose owner is not in the player table, such as one the room holds with owner 0,
    // has nobody to remove it but the master.
    const bool orphan = !scene && !player(it->second.owner);
    const bool allowed = scene || orphan ? isMasterClient() : it->second.owner == local_->actorNumber();
    if (!allowed) {
      log(LogLevel::Warning, "destroy of view " + std::to_string(viewId) + " refused: not owned by this client");
      return false;
    }
    send(Destroy{viewId});
  }
  if (it != objects_.end()) objects_.erase(it);
  DestructionEvent destruction{viewId, local_->actorNumber(), true};
  raise([&destruction](ClientListener& l) { l.onNetworkedDestroy(destruction); });
  return true;
}

void RoomClient::sendTransform(std::uint32_t viewId, const glm::vec3& position, const glm::quat& rotation) {
  // Quietly does nothing for views that others own, so it can be called every frame without
  // filling the log.
  if (offline_ || !room_ || !isOwnedLocally(viewId) || !finite(position)) return;
  // Sent unreliably: a lost placement is made good by the next one.
  send(TransformUpdate{viewId, position, normalised(rotation)}, Delivery::Unreliable);
}

// Offline every view counts as local. Online, scene views and objects held by the room belong to
// the master, so the answer can change when the master does; an unknown id is never local.
bool RoomClient::isOwnedLocally(std::uint32_t viewId) const {
  if (!room_) return false;
  if (offline_) return true;
  if (viewId < limits::kViewIdRange) return isMasterClient();
  const auto it = objects_.find(viewId);
  if (it == objects_.end()) return false;
  return it->second.owner == 0 ? isMasterClient() : it->second.owner == local_->actorNumber();
}

// 0 means no room or an unknown view. For scene views and objects held by the room it is the
// current master's number.
std::int32_t RoomClient::ownerActorOf(std::uint32_t viewId) const {
  if (!room_) return 0;
  if (viewId < limits::kViewIdRange) return room_->masterActor;
  const auto it = objects_.find(viewId);
  if (it == objects_.end()) return 0;
  return it->second.owner == 0 ? room_->masterActor : it->second.owner;
}

PlayerPtr RoomClient::ownerOf(std::uint32_t viewId) const { return player(ownerActorOf(viewId)); }

bool RoomClient::heldByRoom(std::uint32_t viewId) const {
  if (!room_ || offline_) return false;
  const auto it = objects_.find(viewId);
  // roomObject stays true after a player takes the object over; owner 0 shows that nobody has it
  // at present.
  return it != objects_.end() && it->second.roomObject && it->second.owner == 0;
}

bool RoomClient::requestOwnership(std::uint32_t viewId) {
  if (!requireRoom("request ownership")) return false;
  if (offline_ || ownershipRequested(viewId)) return false;
  const auto it = objects_.find(viewId);
  // Only objects made as the room's can change hands; one that a player created as their own
  // cannot be asked for.
  if (it == objects_.end() || !it->second.roomObject) {
    log(LogLevel::Warning, "request ownership: view " + std::to_string(viewId) + " is not the room's");
    return false;
  }
  if (it->second.owner == local_->actorNumber()) return false;
  // Kept in the order of asking, because a refusal names no view and is matched to the oldest
  // entry.
  ownershipRequests_.push_back(viewId);
  return send(RequestOwnership{viewId});
}

bool RoomClient::releaseOwnership(std::uint32_t viewId) {
  if (!room_ || offline_) return false;
  const auto it = objects_.find(viewId);
  if (it == objects_.end() || !it->second.roomObject || it->second.owner != local_->actorNumber()) return false;
  return send(ReleaseOwnership{viewId});
}

bool RoomClient::ownershipRequested(std::uint32_t viewId) const {
  return std::find(ownershipRequests_.begin(), ownershipRequests_.end(), viewId) != ownershipRequests_.end();
}

// ---- pumping ----

void RoomClient::service() {
  // The transport is read even while paused, so pings go on and messages collect in the inbox.
  pump();
  // The pause is tested before each event, so one that sets it leaves the rest queued in order.
  // Queued local events go ahead of messages from the server.
  while (!paused_ && !pending_.empty()) {
    const auto event = std::move(pending_.front());
    // Removed before it is raised, since the listener may queue further events from inside the
    // hook.
    pending_.pop_front();
    raise(event);
  }
  while (!paused_ && !inbox_.empty()) {
    Inbound inbound = std::move(inbox_.front());
    inbox_.pop_front();
    handle(inbound);
  }
  // Pushes out what the listener sent while events were handled; the transport may have gone in
  // the meantime.
  if (transport_) transport_->flush();
}

void RoomClient::pump() {
  if (!transport_) return;
  const double t = now();
  TransportEvent event;
  bool closed = false;
  while (!closed && transport_->poll(event)) {
    switch (event.kind) {
      case TransportEvent::Kind::Connected:
        lastHeard_ = t;
        send(Hello{limits::kHelloMagic, limits::kProtocolVersion, settings_.appId, settings_.appVersion,
                   local_->nickName()});
        break;
      case TransportEvent::Kind::Received: {
        lastHeard_ = t;
        decoded_.clear();
        // A bad result only brings a warning; messages that did reach decoded_ are still queued.
        if (decodeServerDatagram(event.data, decoded_) != 0)
          log(LogLevel::Warning, "dropped a malformed message from the server");
        for (ServerMessage& message : decoded_)
          inbox_.push_back(Inbound{Inbound::Kind::Message, std::move(message), false});
        break;
      }
      case TransportEvent::Kind::Disconnected:
        // The end of the connection queues behind messages that came before it, so those are
        // handled first.
        inbox_.push_back(Inbound{Inbound::Kind::Closed, std::nullopt, event.timedOut, event.cause});
        closed = true;
        break;
    }
  }
  if (!closed && t - lastHeard_ > settings_.serverTimeout) {
    inbox_.push_back(Inbound{Inbound::Kind::Closed, std::nullopt, true});
    closed = true;
  }
  if (closed) {
    transport_.reset();
    return;
  }
  // Ping when either side has been quiet: a player alone in a room keeps
  // sending placement updates but hears nothing back, and would time out.
  const bool quiet = t - lastSent_ >= settings_.pingInterval || t - lastHeard_ >= settings_.pingInterval;
  // The last condition spaces the pings out: while nothing is heard, quiet stays true on every
  // call, and without it each call would send one.
  if (state_ == ConnectionState::Connected && quiet && t - lastPing_ >= settings_.pingInterval) {
    send(Ping{});
    lastPing_ = t;
  }
}

void RoomClient::handle(Inbound& inbound) {
  if (inbound.kind == Inbound::Kind::Message) {
    handleMessage(*inbound.message);
    return;
  }
  // Nothing is left to end when already disconnected, so onDisconnected is not raised a second
  // time.
  if (inbound.kind != Inbound::Kind::Closed || state_ == ConnectionState::Disconnected) return;
  DisconnectCause cause =
      inbound.timedOut ? DisconnectCause::ServerTimeout : DisconnectCause::DisconnectByServerReasonUnknown;
  std::string reason = inbound.timedOut ? "the server did not answer" : "the server closed the connection";
  // A valid cause given by the transport overrides the general ones chosen above; 0 means none was
  // given.
  if (inbound.cause != 0 && isValidDisconnectCause(inbound.cause)) {
    // Cut off without a last message (this client fell too far behind).
    cause = static_cast<DisconnectCause>(inbound.cause);
    reason = "the server cut the connection";
  }
  log(LogLevel::Warning, "disconnected (" + std::string(disconnectCauseName(cause)) + "): " + reason);
  connectionEnded(cause, reason, true);
}

void RoomClient::handleMessage(ServerMessage& message) {
  std::visit(
      [this](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Welcome>) {
          if (state_ != ConnectionState::Connecting) return;
          state_ = ConnectionState::Connected;
          serverName_ = m.serverName;
          if (handingOver()) {
            send(JoinRoom{handOverRoom_});  // the game already heard it is connected
            return;
          }
          raise([](ClientListener& l) { l.onConnectedToMaster(); });
        } else if constexpr (std::is_same_v<M, DisconnectNotice>) {
          // The server closes right after its notice; end here rather than
          // wait for the transport to notice.
          const DisconnectCause cause = isValidDisconnectCause(m.cause)
                                            ? static_cast<DisconnectCause>(m.cause)
                                            : DisconnectCause::DisconnectByServerReasonUnknown;
          if (transport_) {
            transport_->disconnect();
            transport_->flush();
          }
          log(LogLevel::Warning, "disconnected (" + std::string(disconnectCauseName(cause)) + "): " + m.reason);
          connectionEnded(cause, m.reason, true);
        } else if constexpr (std::is_same_v<M, Pong>) {
        } else if constexpr (std::is_same_v<M, LobbyJoined>) {
          if (inLobby_) return;
          inLobby_ = true;
          lobbyRooms_.clear();
          raise([](ClientListener& l) { l.onJoinedLobby(); });
        } else if constexpr (std::is_same_v<M, RoomListUpdate>) {
          if (!inLobby_) return;
          std::vector<RoomRecord> rooms;
          rooms.reserve(m.rooms.size());
          for (const RoomEntry& e : m.rooms) {
            rooms.push_back({e.name, e.playerCount, e.maxPlayers, e.open, e.removed});
            const auto known = std::find_if(lobbyRooms_.begin(), lobbyRooms_.end(),
                                            [&](const RoomRecord& r) { return r.name == e.name; });
            if (e.removed) {
              if (known != lobbyRooms_.end()) lobbyRooms_.erase(known);
            } else if (known != lobbyRooms_.end()) {
              *known = rooms.back();
            } else if (lobbyRooms_.size() < kMaxKnownRooms) {
              lobbyRooms_.push_back(rooms.back());
            }
          }
          raise([&rooms](ClientListener& l) { l.onRoomListUpdate(rooms); });
        } else if constexpr (std::is_same_v<M, JoinedRoom>) {
          if (room_) return;
          handOverRoom_.clear();
          handOverHops_ = 0;
          enterRoom(m);
        } else if constexpr (std::is_same_v<M, OperationFailed>) {
          const int code = m.code;
          const std::string text = m.message;
          if (static_cast<Operation>(m.operation) == Operation::JoinRoom) handOverRoom_.clear();
          switch (static_cast<Operation>(m.operation)) {
            case Operation::CreateRoom: raise([&](ClientListener& l) { l.onCreateRoomFailed(code, text); }); break;
            case Operation::JoinRoom: raise([&](ClientListener& l) { l.onJoinRoomFailed(code, text); }); break;
            case Operation::JoinRandomRoom: raise([&](ClientListener& l) { l.onJoinRandomFailed(code, text); }); break;
            case Operation::Ownership: {
              // Someone else was first: expected in play, not a fault.
              if (ownershipRequests_.empty()) break;
              const std::uint32_t viewId = ownershipRequests_.front();
              ownershipRequests_.pop_front();
              raise([&](ClientListener& l) { l.onOwnershipRefused(viewId, text); });
              break;
            }
            default: log(LogLevel::Warning, "the server refused an operation: " + text);
          }
        } else if constexpr (std::is_same_v<M, PlayerEntered>) {
          if (!room_ || room_->players.count(m.player.actorNumber)) return;
          auto record = std::make_shared<PlayerRecord>(m.player.actorNumber, m.player.nickName, false);
          room_->players[m.player.actorNumber] = record;
          raise([&record](ClientListener& l) { l.onPlayerEntered(record); });
        } else if constexpr (std::is_same_v<M, PlayerLeft>) {
          if (!room_) return;
          const auto it = room_->players.find(m.actorNumber);
          if (it == room_->players.end() || it->second == local_) return;
          const PlayerPtr record = it->second;
          room_->players.erase(it);
          record->setMasterClient(false);
          const bool switched = room_->masterActor != m.masterActor;
          setMaster(m.masterActor);
          raise([&record](ClientListener& l) { l.onPlayerLeft(record); });
          if (switched && room_) {
            const PlayerPtr master = masterClient();
            if (master) raise([&master](ClientListener& l) { l.onMasterClientSwitched(master); });
          }
        } else if constexpr (std::is_same_v<M, PlayerNickChanged>) {
          if (const PlayerPtr record = player(m.player.actorNumber)) record->setNickName(m.player.nickName);
        } else if constexpr (std::is_same_v<M, RemoteCallRelay>) {
          if (!room_) return;
          RemoteCallEvent call{m.viewId, std::move(m.method), std::move(m.args), player(m.sender), false};
          raise([&call](ClientListener& l) { l.onRemoteCall(call); });
        } else if constexpr (std::is_same_v<M, InstantiateRelay>) {
          if (!room_ || objects_.count(m.viewId)) return;
          // Only the room's own objects arrive with owner 0.
          objects_[m.viewId] = NetObject{m.owner, m.templateName, m.owner == 0};
          CreationEvent creation{m.viewId, std::move(m.templateName), m.position, m.rotation,
                                 m.owner,  player(m.owner),           false};
          raise([&creation](ClientListener& l) { l.onNetworkedCreate(creation); });
        } else if constexpr (std::is_same_v<M, DestroyRelay>) {
          if (!room_) return;
          objects_.erase(m.viewId);
          DestructionEvent destruction{m.viewId, m.sender, false};
          raise([&destruction](ClientListener& l) { l.onNetworkedDestroy(destruction); });
        } else if constexpr (std::is_same_v<M, TransformRelay>) {
          if (!room_) return;
          raise([&m](ClientListener& l) { l.onTransformUpdate(m.viewId, m.position, m.rotation); });
        } else if constexpr (std::is_same_v<M, OwnershipChanged>) {
          if (!room_) return;
          const auto it = objects_.find(m.viewId);
          if (it == objects_.end() || !it->second.roomObject) return;
          it->second.owner = m.to;
          if (const auto asked = std::find(ownershipRequests_.begin(), ownershipRequests_.end(), m.viewId);
              asked != ownershipRequests_.end() && m.to == local_->actorNumber())
            ownershipRequests_.erase(asked);
          raise([&m](ClientListener& l) { l.onOwnershipChanged(m.viewId, m.from, m.to); });
        } else if constexpr (std::is_same_v<M, HandOver>) {
          handOver(m);
        } else if constexpr (std::is_same_v<M, Announcement>) {
          // Only from a server that has welcomed this client; the decoder
          // has already refused control characters and overlong text.
          if (state_ != ConnectionState::Connected || m.text.empty()) return;
          raise([this, &m](ClientListener& l) { l.onAnnouncement(serverName_, m.text); });
        } else if constexpr (std::is_same_v<M, LeftRoom>) {
          if (!room_) return;
          leaveRoomLocally();
          raise([](ClientListener& l) { l.onLeftRoom(); });
          raise([](ClientListener& l) { l.onConnectedToMaster(); });
        }
      },
      message);
}

}  // namespace fw::service
