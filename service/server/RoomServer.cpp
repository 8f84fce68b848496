#include "service/server/RoomServer.h"

#include "service/protocol/CleanText.h"
#include "service/protocol/MessageCodec.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace fw::service {
namespace {

constexpr double kHousekeepingInterval = 0.25;

std::string failureText(FailureCode code, const std::string& subject) {
  switch (code) {
    case FailureCode::RoomNameTaken: return "a room named \"" + subject + "\" already exists";
    case FailureCode::RoomNotFound: return "no room named \"" + subject + "\"";
    case FailureCode::RoomFull: return "room \"" + subject + "\" is full";
    case FailureCode::RoomClosed: return "room \"" + subject + "\" is closed";
    case FailureCode::NoRoomAvailable: return "no open room to join";
    case FailureCode::RoomLimitReached: return "the server holds as many rooms as it may";
    case FailureCode::InvalidName: return "invalid name";
    case FailureCode::NotAllowedInCurrentState: return "not allowed in the current state";
    case FailureCode::NotMasterClient: return "only the master client may do that";
    case FailureCode::NotOwner: return "only the owner may do that";
    case FailureCode::CreationLimitReached: return "the room holds as many networked objects as it may";
    case FailureCode::OperationLimitReached: return "too many room changes in a short time; try again shortly";
  }
  return "failed";
}

}  // namespace

RoomServer::RoomServer(ServerTransport& transport, ServerConfig config)
    : transport_(transport),
      outbox_(transport),
      config_(std::move(config)),
      creatable_(config_.creatableTemplates.begin(), config_.creatableTemplates.end()) {
  // A setting made in code rather than read from a file is cleaned here.
  config_.announcement = cleanText(config_.announcement, limits::kMaxAnnouncement);
}

RoomServer::~RoomServer() = default;

template <class M>
void RoomServer::sendTo(const Client& client, const M& message, Delivery delivery) {
  // The buffer is shared with sendToRoom() and sendLobbyUpdates(), so a message has to be in the
  // outbox before the next one is encoded. One that fails to encode is dropped and not counted.
  scratch_.clear();
  if (!encodeOne(message, scratch_)) return;
  outbox_.add(client.peer, scratch_, delivery);
  ++stats_.messagesOut;
}

template <class M>
void RoomServer::sendToRoom(const Room& room, const Client* except, const M& message, Delivery delivery) {
  if (!hasReceivers(room, except)) return;
  // Encoded once, copied into each receiver's batch.
  scratch_.clear();
  if (!encodeOne(message, scratch_)) return;
  for (const Client* member : room.members) {
    if (member == except) continue;
    outbox_.add(member->peer, scratch_, delivery);
    ++stats_.messagesOut;
  }
}

template <class M>
void RoomServer::relay(const Room& room, const Client* except, const M& message, Delivery delivery) {
  ++stats_.relayed;
  // A message nobody receives costs no datagram, so it does not count
  // towards batching: a client alone in its room cannot turn it on.
  if (hasReceivers(room, except)) ++fannedOut_;
  sendToRoom(room, except, message, delivery);
}

bool RoomServer::hasReceivers(const Room& room, const Client* except) {
  return room.members.size() > (except ? 1u : 0u);
}

void RoomServer::update(double now) {
  using Clock = std::chrono::steady_clock;
  const double passStart = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  const std::uint64_t relayedBefore = stats_.relayed;
  now_ = now;
  TransportEvent event;
  while (transport_.poll(event)) {
    switch (event.kind) {
      case TransportEvent::Kind::Connected: onConnected(event.peer, event.address); break;
      case TransportEvent::Kind::Received: onReceived(event.peer, event.data); break;
      case TransportEvent::Kind::Disconnected: onDisconnected(event.peer); break;
    }
  }
  // The relayed rate over 0.1 s windows decides whether the loop batches.
  if (now_ - rateWindowStart_ >= 0.1) {
    const double rate = static_cast<double>(fannedOut_ - rateWindowMessages_) / (now_ - rateWindowStart_);
    batching_ = config_.batchAbovePerSecond > 0 && rate > config_.batchAbovePerSecond;
    rateWindowStart_ = now_;
    rateWindowMessages_ = fannedOut_;
  }
  if (now_ >= nextHousekeeping_) {
    nextHousekeeping_ = now_ + kHousekeepingInterval;
    checkTimeouts();
    forgetIdleAddresses();
  }
  if (directory_) syncDirectory();
  sendLobbyUpdates();
  stats_.rooms = rooms_.size();
  outbox_.flush();
  stats_.packetsOut = outbox_.datagrams();
  stats_.bytesOut = outbox_.bytes();
  transport_.flush();
  const double passEnd = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  if (const std::uint64_t relayed = stats_.relayed - relayedBefore; relayed > 0) {
    recordRelayLatency(passEnd - (batchedLastPass_ ? lastPassEnd_ : passStart), relayed);
  }
  lastPassEnd_ = passEnd;
  batchedLastPass_ = batching_;
  cutOffSlowClients();
}

// Only peers written to this pass can have grown their backlog.
void RoomServer::cutOffSlowClients() {
  if (config_.maxQueuedBytesPerClient == 0) return;
  std::vector<PeerId> slow;
  for (const PeerId peer : outbox_.flushedPeers()) {
    if (transport_.queuedBytes(peer) > config_.maxQueuedBytesPerClient && clients_.count(peer)) slow.push_back(peer);
  }
  for (const PeerId peer : slow) {
    ++stats_.cutOffSlow;
    transport_.cutOff(peer, static_cast<std::uint8_t>(DisconnectCause::DisconnectByOperationLimit));
    onDisconnected(peer);
  }
  if (!slow.empty()) {
    // Those who shared a room with them hear of it now.
    outbox_.flush();
    stats_.packetsOut = outbox_.datagrams();
    stats_.bytesOut = outbox_.bytes();
    transport_.flush();
  }
}

void RoomServer::forgetIdleAddresses() {
  std::erase_if(addresses_, [&](const auto& entry) {
    const AddressRecord& record = entry.second;
    if (record.connections > 0) return false;
    if (!record.carried) return true;
    // Gone once a fresh connection would start full anyway.
    const double elapsed = now_ - record.at;
    // Both budgets must have refilled. With a burst of 100, 20 messages a second and 40 tokens
    // left, the message half is met after 3 seconds: 40 + 60 = 100. Forgetting the address sooner
    // would hand a reconnect a full burst too early.
    return record.tokens + elapsed * config_.messagesPerSecond >= config_.messageBurst &&
           record.roomChanges + elapsed * config_.roomChangesPerSecond >= config_.roomChangeBurst;
  });
}

void RoomServer::shutdown() {
  std::vector<PeerId> peers;
  for (const auto& [peer, client] : clients_) peers.push_back(peer);
  for (const PeerId peer : peers) {
    drop(*clients_.at(peer), peer, DisconnectCause::DisconnectByServerLogic, "the server is shutting down");
  }
  sendLobbyUpdates();
  outbox_.flush();
  stats_.packetsOut = outbox_.datagrams();
  stats_.bytesOut = outbox_.bytes();
  transport_.flush();
}

std::size_t RoomServer::announce(std::string_view text) {
  const Announcement message{cleanText(text, limits::kMaxAnnouncement)};
  if (message.text.empty()) return 0;
  std::size_t reached = 0;
  for (const auto& [peer, client] : clients_) {
    if (!client->welcomed) continue;
    sendTo(*client, message);
    ++reached;
  }
  stats_.announcements += reached;
  return reached;
}

void RoomServer::onConnected(PeerId peer, const std::string& address) {
  auto client = std::make_unique<Client>();
  client->peer = peer;
  client->address = address;
  client->connectedAt = now_;
  client->lastHeard = now_;
  client->tokens = config_.messageBurst;
  client->roomChanges = config_.roomChangeBurst;
  client->tokensAt = now_;
  client->throttleWindowStart = now_;
  AddressRecord& record = addresses_[address];
  if (record.carried) {
    // A reconnect starts from what the address left with, not a fresh burst.
    const double elapsed = now_ - record.at;
    client->tokens = std::min(config_.messageBurst, record.tokens + elapsed * config_.messagesPerSecond);
    client->roomChanges =
        std::min(config_.roomChangeBurst, record.roomChanges + elapsed * config_.roomChangesPerSecond);
  }
  ++record.connections;
  Client& ref = *client;
  clients_[peer] = std::move(client);
  // The count already includes this connection, so a limit of 4 refuses the fifth. The client has
  // to be in clients_ by now, because drop() ends in onDisconnected(), which looks it up there and
  // takes the count back.
  if (config_.maxConnectionsPerAddress > 0 && record.connections > config_.maxConnectionsPerAddress) {
    ++stats_.refused;
    drop(ref, peer, DisconnectCause::MaxCcuReached, "too many connections from one address");
  }
}

// Forgets a client, whether the transport reported the loss or the server closed the connection. A
// peer no longer in clients_ is ignored, so hearing of the same end twice does not lower the
// counts twice.
void RoomServer::onDisconnected(PeerId peer) {
  const auto it = clients_.find(peer);
  if (it == clients_.end()) return;
  Client& client = *it->second;
  if (client.room) leaveRoom(client, false);
  lobby_.erase(peer);
  if (client.welcomed) --stats_.players;
  if (const auto a = addresses_.find(client.address); a != addresses_.end()) {
    AddressRecord& record = a->second;
    --record.connections;
    refill(client);
    if (record.carried) {
      const double elapsed = now_ - record.at;
      // Several connections may share the address, so the record keeps the poorer budget. A record
      // of 10 tokens from 2 seconds ago, at 20 a second, is worth 50 now; a client leaving with 30
      // brings it down to 30.
      record.tokens = std::min(client.tokens, record.tokens + elapsed * config_.messagesPerSecond);
      record.roomChanges = std::min(client.roomChanges, record.roomChanges + elapsed * config_.roomChangesPerSecond);
    } else {
      record.tokens = client.tokens;
      record.roomChanges = client.roomChanges;
    }
    record.carried = true;
    record.at = now_;
  }
  clients_.erase(it);
}

// Tokens are topped up on demand from the time passed, so idle clients need no work. Both budgets
// share tokensAt and have to be advanced together; a second call at the same now_ adds nothing.
void RoomServer::refill(Client& client) {
  const double elapsed = now_ - client.tokensAt;
  client.tokens = std::min(config_.messageBurst, client.tokens + elapsed * config_.messagesPerSecond);
  client.roomChanges = std::min(config_.roomChangeBurst, client.roomChanges + elapsed * config_.roomChangesPerSecond);
  client.tokensAt = now_;
}

// Draws on a second budget, apart from the one onReceived() charges for messages. On false the
// caller must stop without a reply of its own, since the refusal has been dealt with here.
bool RoomServer::takeRoomChange(Client& client, Operation operation) {
  refill(client);
  if (client.roomChanges >= 1.0) {
    client.roomChanges -= 1.0;
    return true;
  }
  ++stats_.throttled;
  // Told once a second at most, so refusals cannot be drawn out in bulk either.
  if (now_ - client.roomChangeRefusedAt >= 1.0) {
    client.roomChangeRefusedAt = now_;
    fail(client, operation, FailureCode::OperationLimitReached, failureText(FailureCode::OperationLimitReached, {}));
  }
  return false;
}

void RoomServer::onReceived(PeerId peer, std::span<const std::uint8_t> data) {
  const auto it = clients_.find(peer);
  if (it == clients_.end()) return;
  Client& client = *it->second;
  ++stats_.messagesIn;
  stats_.bytesIn += data.size();
  client.lastHeard = now_;

  // Token bucket: sustained rate plus a burst allowance.
  refill(client);
  if (client.tokens < 1.0) {
    ++stats_.throttled;
    if (now_ - client.throttleWindowStart >= 1.0) {
      client.throttleWindowStart = now_;
      client.throttledInWindow = 0;
    }
    // A client that keeps flooding at twice its rate is cut off.
    if (++client.throttledInWindow > config_.messagesPerSecond) {
      drop(client, peer, DisconnectCause::DisconnectByOperationLimit, "too many messages");
    }
    return;
  }
  client.tokens -= 1.0;

  if (!client.welcomed) {
    handleHello(client, data);
    return;
  }
  std::optional<ClientMessage> message = decodeClientMessage(data);
  if (!message || std::holds_alternative<Hello>(*message)) {
    ++stats_.malformed;
    return;
  }
  handle(client, *message);
}

void RoomServer::handleHello(Client& client, std::span<const std::uint8_t> data) {
  const std::optional<std::uint16_t> version = helloProtocolVersion(data);
  if (!version) {
    // Not one of ours; say nothing and let the handshake time out.
    ++stats_.malformed;
    return;
  }
  if (*version != limits::kProtocolVersion) {
    ++stats_.refused;
    drop(client, client.peer, DisconnectCause::InvalidAuthentication,
         "protocol version " + std::to_string(*version) + " is not supported (server speaks version " +
             std::to_string(limits::kProtocolVersion) + ")");
    return;
  }
  std::optional<ClientMessage> message = decodeClientMessage(data);
  if (!message) {
    ++stats_.malformed;
    drop(client, client.peer, DisconnectCause::InvalidAuthentication, "malformed hello");
    return;
  }
  auto& hello = std::get<Hello>(*message);
  if (hello.appId != config_.appId) {
    ++stats_.refused;
    drop(client, client.peer, DisconnectCause::InvalidAuthentication,
         "application id \"" + hello.appId + "\" is not served here");
    return;
  }
  if (stats_.players >= config_.maxPlayers) {
    ++stats_.refused;
    drop(client, client.peer, DisconnectCause::MaxCcuReached, "the server is full");
    return;
  }
  client.welcomed = true;
  client.nickName = std::move(hello.nickName);
  ++stats_.players;
  sendTo(client, Welcome{config_.serverName});
  if (!config_.announcement.empty()) {
    sendTo(client, Announcement{config_.announcement});
    ++stats_.announcements;
  }
}

void RoomServer::handle(Client& client, ClientMessage& message) {
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Ping>) {
          sendTo(client, Pong{});
        } else if constexpr (std::is_same_v<M, SetNickName>) {
          client.nickName = m.nickName;
          if (client.room) sendToRoom(*client.room, &client, PlayerNickChanged{{client.actor, client.nickName}});
        } else if constexpr (std::is_same_v<M, JoinLobby>) {
          if (client.room) {
            ++stats_.refused;
            return;
          }
          // Already there: it has the list and hears every change; nothing to add.
          if (client.inLobby) return;
          if (!takeRoomChange(client, Operation::Other)) return;
          joinLobby(client);
        } else if constexpr (std::is_same_v<M, LeaveLobby>) {
          client.inLobby = false;
          lobby_.erase(client.peer);
        } else if constexpr (std::is_same_v<M, CreateRoom>) {
          createRoom(client, m, Operation::CreateRoom);
        } else if constexpr (std::is_same_v<M, JoinRoom>) {
          joinRoom(client, m.name);
        } else if constexpr (std::is_same_v<M, JoinRandomRoom>) {
          joinRandom(client, m.createIfNone);
        } else if constexpr (std::is_same_v<M, LeaveRoom>) {
          if (!client.room) {
            ++stats_.refused;
            return;
          }
          leaveRoom(client, true);
        } else if constexpr (std::is_same_v<M, RemoteCall>) {
          relayCall(client, m);
        } else if constexpr (std::is_same_v<M, Instantiate>) {
          instantiate(client, m);
        } else if constexpr (std::is_same_v<M, Destroy>) {
          destroy(client, m.viewId);
        } else if constexpr (std::is_same_v<M, TransformUpdate>) {
          transform(client, m);
        } else if constexpr (std::is_same_v<M, CloseConnection>) {
          closeConnection(client, m.actorNumber);
        } else if constexpr (std::is_same_v<M, RequestOwnership>) {
          requestOwnership(client, m.viewId);
        } else if constexpr (std::is_same_v<M, ReleaseOwnership>) {
          releaseOwnership(client, m.viewId);
        } else {
          ++stats_.malformed;  // a second hello
        }
      },
      message);
}

void RoomServer::joinLobby(Client& client) {
  client.inLobby = true;
  lobby_.insert(client.peer);
  sendTo(client, LobbyJoined{});
  RoomListUpdate update;
  for (const Room* room : roomOrder_) {
    if (!isListed(*room)) continue;
    update.rooms.push_back(entryFor(*room, false));
    if (update.rooms.size() == limits::kMaxRoomsPerListMessage) {
      sendTo(client, update);
      update.rooms.clear();
    }
  }
  // Then what other processes of the service hold.
  for (RoomEntry& entry : remoteListEntries()) {
    update.rooms.push_back(std::move(entry));
    if (update.rooms.size() == limits::kMaxRoomsPerListMessage) {
      sendTo(client, update);
      update.rooms.clear();
    }
  }
  // Always at least one list, so the client knows where the full list ends.
  sendTo(client, update);
}

std::string RoomServer::uniqueRoomName() {
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof name, "room-%06llx", static_cast<unsigned long long>(++roomSeq_ * 7919 % 0xffffff));
    if (!rooms_.count(name) && !remoteRoom(name)) return name;
  }
}

void RoomServer::createRoom(Client& client, CreateRoom& request, Operation operation) {
  if (client.room) {
    fail(client, operation, FailureCode::NotAllowedInCurrentState, "already in a room");
    return;
  }
  // A join-random that found nothing already paid.
  if (operation == Operation::CreateRoom && !takeRoomChange(client, operation)) return;
  std::string name = request.name.empty() ? uniqueRoomName() : request.name;
  if (rooms_.count(name) || remoteRoom(name)) {
    fail(client, operation, FailureCode::RoomNameTaken, failureText(FailureCode::RoomNameTaken, name));
    return;
  }
  if (rooms_.size() >= config_.maxRooms) {
    fail(client, operation, FailureCode::RoomLimitReached, failureText(FailureCode::RoomLimitReached, name));
    return;
  }
  auto room = std::make_unique<Room>();
  room->name = name;
  room->visible = request.visible;
  room->open = request.open;
  const std::size_t cap = std::min(config_.maxPlayersPerRoom, limits::kMaxPlayersPerRoom);
  room->maxPlayers =
      static_cast<std::uint8_t>(request.maxPlayers == 0 ? cap : std::min<std::size_t>(request.maxPlayers, cap));
  room->createdSeq = ++roomSeq_;
  Room& ref = *room;
  rooms_[name] = std::move(room);
  roomOrder_.push_back(&ref);
  enterRoom(client, ref, true);
}

void RoomServer::joinRoom(Client& client, const std::string& name) {
  if (client.room) {
    fail(client, Operation::JoinRoom, FailureCode::NotAllowedInCurrentState, "already in a room");
    return;
  }
  if (!takeRoomChange(client, Operation::JoinRoom)) return;
  const auto it = rooms_.find(name);
  if (it == rooms_.end()) {
    if (const RemoteRoom* remote = remoteRoom(name)) {
      // Another process holds it: refused here for what is already known,
      // otherwise the client goes there and joins (checked again there).
      const DirectoryRoom& held = remote->room;
      if (!held.open || held.playerCount >= held.maxPlayers) {
        const FailureCode code = held.open ? FailureCode::RoomFull : FailureCode::RoomClosed;
        fail(client, Operation::JoinRoom, code, failureText(code, name));
        return;
      }
      ++stats_.handOvers;
      sendTo(client, HandOver{name, held.address});
      return;
    }
    fail(client, Operation::JoinRoom, FailureCode::RoomNotFound, failureText(FailureCode::RoomNotFound, name));
    return;
  }
  Room& room = *it->second;
  if (!room.open) {
    fail(client, Operation::JoinRoom, FailureCode::RoomClosed, failureText(FailureCode::RoomClosed, name));
    return;
  }
  if (room.members.size() >= room.maxPlayers) {
    fail(client, Operation::JoinRoom, FailureCode::RoomFull, failureText(FailureCode::RoomFull, name));
    return;
  }
  enterRoom(client, room, false);
}

void RoomServer::joinRandom(Client& client, bool createIfNone) {
  if (client.room) {
    fail(client, Operation::JoinRandomRoom, FailureCode::NotAllowedInCurrentState, "already in a room");
    return;
  }
  if (!takeRoomChange(client, Operation::JoinRandomRoom)) return;
  // Fill rooms: the fullest listed room that still has space, oldest first.
  Room* best = nullptr;
  for (Room* room : roomOrder_) {
    if (!isListed(*room)) continue;
    // The strict comparison keeps the older room on a tie: with 2, 3 and 3 players in creation
    // order, the second is chosen. isListed() has already ruled out full rooms.
    if (!best || room->members.size() > best->members.size()) best = room;
  }
  if (best) {
    enterRoom(client, *best, false);
    return;
  }
  if (!createIfNone) {
    fail(client, Operation::JoinRandomRoom, FailureCode::NoRoomAvailable,
         failureText(FailureCode::NoRoomAvailable, {}));
    return;
  }
  CreateRoom request;
  createRoom(client, request, Operation::JoinRandomRoom);
}

void RoomServer::enterRoom(Client& client, Room& room, bool created) {
  // Leaves the lobby first, so the change this entry causes in the room list is not sent to the
  // player who caused it.
  if (client.inLobby) {
    client.inLobby = false;
    lobby_.erase(client.peer);
  }
  client.room = &room;
  client.actor = nextActorFor(room);
  // Newcomers go to the back, which keeps the master client at the front. This is done before the
  // reply is built, so the player list in it holds the newcomer as well.
  room.members.push_back(&client);

  JoinedRoom joined;
  joined.roomName = room.name;
  joined.visible = room.visible;
  joined.open = room.open;
  joined.maxPlayers = room.maxPlayers;
  joined.localActor = client.actor;
  joined.masterActor = room.members.front()->actor;
  joined.created = created;
  for (const Client* member : room.members) joined.players.push_back({member->actor, member->nickName});
  sendTo(client, joined);

  // Late joiners get what still exists, in creation order, where it is now.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  order.reserve(room.objects.size());
  for (const auto& [viewId, object] : room.objects) order.emplace_back(object.order, viewId);
  std::sort(order.begin(), order.end());
  for (const auto& [seq, viewId] : order) {
    const NetObject& object = room.objects.at(viewId);
    // A taken room object still arrives as the room's; its hand-over follows.
    sendTo(client, InstantiateRelay{object.roomObject ? 0 : object.owner, viewId, object.templateName, object.position,
                                    object.rotation});
  }
  // Views below kViewIdRange have no object record, only their ids once destroyed; without these
  // messages a late joiner would not learn that they are gone.
  for (const std::uint32_t viewId : room.destroyedSceneViews) sendTo(client, DestroyRelay{0, viewId});
  for (const auto& [seq, viewId] : order) {
    const NetObject& object = room.objects.at(viewId);
    if (object.roomObject && object.owner != 0) sendTo(client, OwnershipChanged{viewId, 0, object.owner});
  }

  sendToRoom(room, &client, PlayerEntered{{client.actor, client.nickName}});
  roomChanged(room);
}

// Fresh numbers while they last (view ids are actor * kViewIdRange + n and
// must fit 32 bits), then the lowest one nobody in the room holds.
std::int32_t RoomServer::nextActorFor(Room& room) {
  if (room.nextActor <= static_cast<std::int32_t>(limits::kMaxActorNumber)) return room.nextActor++;
  std::vector<std::int32_t> held;
  held.reserve(room.members.size());
  for (const Client* member : room.members) held.push_back(member->actor);
  std::sort(held.begin(), held.end());
  // With 1, 2 and 4 held, the candidate climbs to 3 and stops at 4, giving 3. Sorting is what lets
  // one pass find the gap.
  std::int32_t candidate = 1;
  for (const std::int32_t actor : held) {
    if (actor > candidate) break;
    if (actor == candidate) ++candidate;
  }
  return candidate;
}

void RoomServer::leaveRoom(Client& client, bool notifyLeaver) {
  Room& room = *client.room;
  room.members.erase(std::find(room.members.begin(), room.members.end(), &client));
  client.room = nullptr;
  const std::int32_t actor = client.actor;
  client.actor = 0;
  if (notifyLeaver) sendTo(client, LeftRoom{});

  if (room.members.empty()) {
    if (room.listed) lobbyPending_.push_back(entryFor(room, true));
    directoryDirty_ = true;
    roomOrder_.erase(std::find(roomOrder_.begin(), roomOrder_.end(), &room));
    rooms_.erase(room.name);
    return;
  }
  // A leaving player's objects leave with it; the room's own stay, and those
  // it had taken go back to the room.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> owned;
  for (const auto& [viewId, object] : room.objects) {
    if (object.owner == actor) owned.emplace_back(object.order, viewId);
  }
  std::sort(owned.begin(), owned.end());
  for (const auto& [seq, viewId] : owned) {
    NetObject& object = room.objects.at(viewId);
    if (object.roomObject) {
      object.owner = 0;
      sendToRoom(room, nullptr, OwnershipChanged{viewId, actor, 0});
      continue;
    }
    room.objects.erase(viewId);
    sendToRoom(room, nullptr, DestroyRelay{0, viewId});
  }
  // The master client is the earliest player still in the room.
  sendToRoom(room, nullptr, PlayerLeft{actor, room.members.front()->actor});
  roomChanged(room);
}

void RoomServer::relayCall(Client& client, RemoteCall& call) {
  if (!client.room) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  // Calls for objects that are gone are dropped here rather than everywhere.
  if (call.viewId >= limits::kViewIdRange && !room.objects.count(call.viewId)) {
    ++stats_.refused;
    return;
  }
  relay(room, &client, RemoteCallRelay{client.actor, call.viewId, std::move(call.method), std::move(call.args)});
}

void RoomServer::instantiate(Client& client, Instantiate& request) {
  if (!client.room) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  const std::uint32_t rangeOwner = request.viewId / limits::kViewIdRange;
  if (rangeOwner != static_cast<std::uint32_t>(client.actor) || request.viewId % limits::kViewIdRange == 0 ||
      room.objects.count(request.viewId) || request.templateName.empty()) {
    ++stats_.refused;
    fail(client, Operation::Instantiate, FailureCode::InvalidName,
         "view id " + std::to_string(request.viewId) + " is not yours to use");
    return;
  }
  if (!creatable_.empty() && !creatable_.count(request.templateName)) {
    ++stats_.refused;
    fail(client, Operation::Instantiate, FailureCode::InvalidName,
         "template \"" + request.templateName + "\" may not be created through the service");
    return;
  }
  // The room's own objects cost the master client their placement updates;
  // only it decides how many there are.
  if (request.roomObject && room.members.front() != &client) {
    ++stats_.refused;
    fail(client, Operation::Instantiate, FailureCode::NotMasterClient,
         "only the master client may create room objects");
    return;
  }
  if (room.objects.size() >= config_.maxCreationsPerRoom) {
    fail(client, Operation::Instantiate, FailureCode::CreationLimitReached,
         failureText(FailureCode::CreationLimitReached, {}));
    return;
  }
  NetObject& object = room.objects[request.viewId];
  object.owner = request.roomObject ? 0 : client.actor;
  object.roomObject = request.roomObject;
  object.order = room.nextOrder++;
  object.templateName = request.templateName;
  object.position = request.position;
  object.rotation = request.rotation;
  relay(room, &client,
        InstantiateRelay{object.owner, request.viewId, std::move(request.templateName), request.position,
                         request.rotation});
}

// Decides who may destroy or move a view. The master client speaks for ids below kViewIdRange, the
// owner for its own object, and the master client again where no member is the owner, as with an
// untaken room object, whose owner is 0.
bool RoomServer::mayControl(const Client& client, const Room& room, std::uint32_t viewId) const {
  const bool isMaster = room.members.front() == &client;
  if (viewId < limits::kViewIdRange) return isMaster;
  const auto it = room.objects.find(viewId);
  if (it == room.objects.end()) return false;
  if (it->second.owner == client.actor) return true;
  const bool ownerPresent = std::any_of(room.members.begin(), room.members.end(),
                                        [&](const Client* m) { return m->actor == it->second.owner; });
  return !ownerPresent && isMaster;
}

void RoomServer::destroy(Client& client, std::uint32_t viewId) {
  if (!client.room) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  if (viewId >= limits::kViewIdRange && !room.objects.count(viewId)) return;  // already gone
  if (!mayControl(client, room, viewId)) {
    ++stats_.refused;
    fail(client, Operation::Destroy, FailureCode::NotOwner,
         "only the owner may destroy view " + std::to_string(viewId));
    return;
  }
  if (viewId < limits::kViewIdRange)
    room.destroyedSceneViews.insert(viewId);
  else
    room.objects.erase(viewId);
  relay(room, &client, DestroyRelay{client.actor, viewId});
}

void RoomServer::transform(Client& client, const TransformUpdate& update) {
  if (!client.room || !mayControl(client, *client.room, update.viewId)) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  if (const auto it = room.objects.find(update.viewId); it != room.objects.end()) {
    it->second.position = update.position;
    it->second.rotation = update.rotation;
  }
  relay(room, &client, TransformRelay{update.viewId, update.position, update.rotation}, Delivery::Unreliable);
}

void RoomServer::closeConnection(Client& client, std::int32_t actor) {
  Room* room = client.room;
  if (!room || room->members.front() != &client) {
    ++stats_.refused;
    fail(client, Operation::CloseConnection, FailureCode::NotMasterClient,
         failureText(FailureCode::NotMasterClient, {}));
    return;
  }
  const auto it =
      std::find_if(room->members.begin(), room->members.end(), [&](const Client* m) { return m->actor == actor; });
  // The master client cannot remove itself this way, so the client whose request is being handled
  // is not destroyed in the middle of it.
  if (it == room->members.end() || *it == &client) {
    ++stats_.refused;
    return;
  }
  Client& target = **it;
  drop(target, target.peer, DisconnectCause::DisconnectByDisconnectMessage, "removed from the room by its host");
}

void RoomServer::requestOwnership(Client& client, std::uint32_t viewId) {
  if (!client.room) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  const auto it = room.objects.find(viewId);
  if (it == room.objects.end() || !it->second.roomObject) {
    ++stats_.refused;
    fail(client, Operation::Ownership, FailureCode::NotOwner,
         "view " + std::to_string(viewId) + " is not the room's to hand over");
    return;
  }
  NetObject& object = it->second;
  if (object.owner == client.actor) return;  // asked twice
  if (object.owner != 0) {
    ++stats_.refused;
    fail(client, Operation::Ownership, FailureCode::NotOwner,
         "view " + std::to_string(viewId) + " is held by player " + std::to_string(object.owner));
    return;
  }
  object.owner = client.actor;
  relay(room, nullptr, OwnershipChanged{viewId, 0, client.actor});
}

void RoomServer::releaseOwnership(Client& client, std::uint32_t viewId) {
  if (!client.room) {
    ++stats_.refused;
    return;
  }
  Room& room = *client.room;
  const auto it = room.objects.find(viewId);
  // Not this player's to give back: nothing to answer.
  if (it == room.objects.end() || !it->second.roomObject || it->second.owner != client.actor) {
    ++stats_.refused;
    return;
  }
  it->second.owner = 0;
  ++stats_.relayed;
  sendToRoom(room, nullptr, OwnershipChanged{viewId, client.actor, 0});
}

void RoomServer::fail(Client& client, Operation operation, FailureCode code, const std::string& message) {
  sendTo(client, OperationFailed{static_cast<std::uint8_t>(operation), static_cast<std::int16_t>(code), message});
}

// Tells the client why, then closes; the client is forgotten at once.
void RoomServer::drop(Client& client, PeerId peer, DisconnectCause cause, const std::string& reason) {
  sendTo(client, DisconnectNotice{static_cast<std::uint8_t>(cause), reason.substr(0, limits::kMaxReason)});
  // The client is destroyed inside close(), so callers must not use their reference to it again.
  close(peer);
}

// What is queued for the peer goes out ahead of the close.
void RoomServer::close(PeerId peer) {
  outbox_.flushPeer(peer);
  transport_.disconnect(peer);
  // Not left to a transport event: the room and the counts are right at once, and a late event for
  // this peer finds nothing to do.
  onDisconnected(peer);
}

void RoomServer::checkTimeouts() {
  std::vector<std::pair<PeerId, bool>> expired;
  // Before the welcome the clock runs from the connection, so sending junk does not extend it;
  // afterwards it runs from the last message. Expired peers are gathered first because closing
  // them erases from clients_.
  for (const auto& [peer, client] : clients_) {
    if (!client->welcomed && now_ - client->connectedAt > config_.handshakeTimeout)
      expired.emplace_back(peer, false);
    else if (client->welcomed && now_ - client->lastHeard > config_.silenceTimeout)
      expired.emplace_back(peer, true);
  }
  for (const auto& [peer, welcomed] : expired) {
    Client& client = *clients_.at(peer);
    if (welcomed) {
      drop(client, peer, DisconnectCause::ClientTimeout, "no message for too long");
    } else {
      close(peer);
    }
  }
}

// The lobby list and join-random share this test, so a full room is missing from both until
// someone leaves.
bool RoomServer::isListed(const Room& room) const {
  return room.visible && room.open && room.members.size() < room.maxPlayers;
}

RoomEntry RoomServer::entryFor(const Room& room, bool removed) const {
  return RoomEntry{room.name, static_cast<std::uint8_t>(room.members.size()), room.maxPlayers, room.open, removed};
}

void RoomServer::roomChanged(Room& room) {
  directoryDirty_ = true;
  const bool listed = isListed(room);
  if (listed)
    lobbyPending_.push_back(entryFor(room, false));
  else if (room.listed)
    lobbyPending_.push_back(entryFor(room, true));
  room.listed = listed;
}

void RoomServer::sendLobbyUpdates() {
  if (lobbyPending_.empty()) return;
  // Several changes of one room within a tick collapse into the last one.
  std::vector<RoomEntry> entries;
  std::unordered_map<std::string, std::size_t> slot;
  // An entry keeps the place of its room's first change and the content of its last, so a room
  // emptied and made again under the same name ends as present.
  for (RoomEntry& entry : lobbyPending_) {
    const auto [it, fresh] = slot.try_emplace(entry.name, entries.size());
    if (fresh)
      entries.push_back(std::move(entry));
    else
      entries[it->second] = std::move(entry);
  }
  lobbyPending_.clear();
  if (lobby_.empty()) return;
  std::vector<PeerId> peers(lobby_.begin(), lobby_.end());
  std::sort(peers.begin(), peers.end());
  RoomListUpdate update;
  for (std::size_t i = 0; i < entries.size(); i += limits::kMaxRoomsPerListMessage) {
    const std::size_t end = std::min(entries.size(), i + limits::kMaxRoomsPerListMessage);
    update.rooms.assign(entries.begin() + static_cast<std::ptrdiff_t>(i),
                        entries.begin() + static_cast<std::ptrdiff_t>(end));
    scratch_.clear();
    if (!encodeOne(update, scratch_)) continue;
    for (const PeerId peer : peers) outbox_.add(peer, scratch_, Delivery::Reliable);
    stats_.messagesOut += peers.size();
  }
}

}  // namespace fw::service
