#include "service/engine/NetworkingService.h"

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/World.h"
#include "service/client/ClientListener.h"
#include "service/client/RegionConfig.h"
#include "service/client/RoomClient.h"
#include "service/engine/EmbeddingConnector.h"
#include "service/engine/NetworkingView.h"
#include "service/engine/TransformSync.h"
#include "service/protocol/Limits.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace fw {
namespace {

[[maybe_unused]] const bool kDeclaredServer = LaunchOptions::declare(
    {"server", "HOST:PORT", "connect every region to this room server", [](const std::string& v) {
       // An empty result accepts the value; any other text is the reason it is refused.
       return service::RegionConfig::isServerAddress(v)
                  ? std::string()
                  : "needs HOST:PORT with a port of 1 to 65535, not \"" + v + "\"";
     }});
// Read once here so that a missing or broken file stops the program before it
// runs, instead of leaving every region at its default.
[[maybe_unused]] const bool kDeclaredRegions = LaunchOptions::declare(
    {"regions", "FILE", "region file mapping region codes to room servers", [](const std::string& v) {
       // The probe is thrown away. makeClient() loads the file again whenever it builds a client
       // without configured regions.
       service::RegionConfig probe;
       std::string error;
       return probe.loadFile(v, &error) ? std::string() : "cannot be used: " + error;
     }});

// Only the player reference needs mapping, to the bare actor number. The other alternatives pass
// through by implicit conversion, so a type added to service::Value must also convert to
// RemoteValue or this stops compiling.
RemoteValue toEngine(const service::Value& v) {
  return std::visit(
      [](const auto& x) -> RemoteValue {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, service::PlayerRef>)
          return ActorArg{x.actorNumber};
        else
          return x;
      },
      v);
}

// The reverse of toEngine(), under the same rule: every alternative of RemoteValue except ActorArg
// has to convert to service::Value by itself.
service::Value toService(const RemoteValue& v) {
  return std::visit(
      [](const auto& x) -> service::Value {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ActorArg>)
          return service::PlayerRef{x.actorNumber};
        else
          return x;
      },
      v);
}

// Trace lines show 0 where there is no player, for example when the sender of a call is null.
int actorOf(const PlayerPtr& p) { return p ? p->actorNumber() : 0; }

// ordered_json keeps insertion order, so "event" leads the line and the fields follow as the
// caller listed them. Callers build the fields before the enabled() test here, so a costly set
// deserves its own test first, as in onRoomListUpdate().
void traceService(World& world, const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
  if (!world.trace().enabled()) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["event"] = event;
  for (auto& [key, value] : fields.items()) line[key] = value;
  world.trace().emit("service", std::move(line));
}

}  // namespace

class NetworkingService::ClientEvents : public service::ClientListener {
 public:
  explicit ClientEvents(NetworkingService& net) : net_(net) {}

  // The service events: traced, then handed on to the receivers.
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override;
  void onCreatedRoom() override;
  void onJoinedRoom() override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onJoinRoomFailed(int code, const std::string& message) override;
  void onJoinRandomFailed(int code, const std::string& message) override;
  void onPlayerEntered(const PlayerPtr& player) override;
  void onPlayerLeft(const PlayerPtr& player) override;
  void onMasterClientSwitched(const PlayerPtr& master) override;
  void onLeftRoom() override;
  void onDisconnected(DisconnectCause cause) override;
  void onAnnouncement(const std::string& from, const std::string& text) override {
    traceService(net_.world_, "announcement", {{"from", from}, {"text", text}});
    net_.toReceivers("onAnnouncement", [&](ServiceReceiver& r) { r.onAnnouncement(from, text); });
  }
  void onRemoteCall(const service::RemoteCallEvent& call) override { net_.runCall(call); }
  void onNetworkedCreate(const service::CreationEvent& creation) override { net_.onNetworkedCreate(creation); }
  void onNetworkedDestroy(const service::DestructionEvent& destruction) override {
    net_.onNetworkedDestroy(destruction);
  }
  void onOwnershipChanged(std::uint32_t viewId, std::int32_t from, std::int32_t to) override {
    if (net_.world_.trace().enabled())
      net_.world_.trace().emit("ownership", {{"view", viewId}, {"from", from}, {"to", to}});
    net_.toReceivers("onOwnershipChanged", [&](ServiceReceiver& r) { r.onOwnershipChanged(viewId, from, to); });
  }
  void onOwnershipRefused(std::uint32_t viewId, const std::string& message) override {
    if (net_.world_.trace().enabled())
      net_.world_.trace().emit("ownership_refused", {{"view", viewId}, {"message", message}});
  }
  void onTransformUpdate(std::uint32_t viewId, const glm::vec3& position, const glm::quat& rotation) override {
    net_.onTransformUpdate(viewId, position, rotation);
  }

 private:
  NetworkingService& net_;
};

// With no current World, or no networking service in it, the result is a null player, so callers
// have to handle null in any case.
PlayerPtr resolvePlayer(int actorNumber) {
  World* world = World::currentOrNull();
  NetworkingService* net = world ? world->findSystem<NetworkingService>() : nullptr;
  return net ? net->player(actorNumber) : nullptr;
}

// events_ is built in the initializer list because makeClient() passes it to the client as its
// listener.
NetworkingService::NetworkingService(World& world) : world_(world), events_(std::make_unique<ClientEvents>(*this)) {
  makeClient();
}

NetworkingService::~NetworkingService() {
  // Views outlive nothing here, but must not call back into a dead service.
  for (auto& [id, view] : views_) view->registered_ = false;
}

NetworkingService& NetworkingService::of(World& world) { return world.system<NetworkingService>(); }
NetworkingService& NetworkingService::current() { return of(World::current()); }

void NetworkingService::configure(NetworkingSetup setup) {
  // makeClient() replaces the client and so destroys the old one along with whatever it was doing.
  // Any state but Disconnected is refused, which includes a connection attempt still under way.
  if (client_ && client_->state() != service::ConnectionState::Disconnected) {
    world_.log().error("networking: configure() while connected; disconnect first");
    return;
  }
  setup_ = std::move(setup);
  makeClient();
}

void NetworkingService::makeClient() {
  service::ClientSettings settings;
  settings.appVersion = setup_.appVersion;
  // Regions given in the setup win outright: the launch options are looked at only when there are
  // none.
  if (setup_.regions) {
    settings.regions = *setup_.regions;
  } else {
    const auto& launch = world_.options().launch;
    if (const auto it = launch.find("regions"); it != launch.end()) {
      std::string error;
      if (!settings.regions.loadFile(it->second, &error)) world_.log().error("networking: " + error);
    }
    // Applied after the region file so that the single server has the last word; in the other
    // order the file could bring its own addresses back.
    if (const auto it = launch.find("server"); it != launch.end()) settings.regions.overrideAll(it->second);
  }
  if (setup_.clock) {
    settings.clock = setup_.clock;
  }
  // The callbacks below capture the World and not the service, so the World has to outlive the
  // client and the connector that hold them.
  World* world = &world_;
  settings.log = [world](service::LogLevel level, const std::string& text) {
    const std::string line = "networking: " + text;
    switch (level) {
      case service::LogLevel::Info: world->log().info(line); break;
      case service::LogLevel::Warning: world->log().warning(line); break;
      case service::LogLevel::Error: world->log().error(line); break;
    }
  };
  service::ClientConnector* connector = setup_.connector;
  if (!connector) {
    // Made once and kept across configure() calls, so a server it hosts keeps running when the
    // client is replaced. A connector from the setup is a plain pointer instead: its owner must
    // keep it alive as long as the client uses it.
    if (!ownConnector_) {
      auto embedding = std::make_unique<service::EmbeddingConnector>();
      embedding->onNote = [world](const std::string& note) { world->log().info("networking: " + note); };
      ownConnector_ = std::move(embedding);
    }
    connector = ownConnector_.get();
  }
  // Copied into a string of its own because the assignment below destroys the old client, and a
  // reference into that client would dangle. This is how a nickname survives configure().
  std::string nick = client_ ? client_->nickName() : std::string();
  client_ = std::make_unique<service::RoomClient>(settings, *connector);
  if (!nick.empty()) client_->setNickName(nick);
  client_->setListener(events_.get());
}

// ---- the client's operations ----

bool NetworkingService::connectUsingSettings() { return client_->connectUsingSettings(); }
bool NetworkingService::connectToRegion(const std::string& code) { return client_->connectToRegion(code); }
void NetworkingService::disconnect() { client_->disconnect(); }
void NetworkingService::setOfflineMode(bool offline) { client_->setOfflineMode(offline); }
bool NetworkingService::offlineMode() const { return client_->offlineMode(); }
bool NetworkingService::isConnecting() const { return client_->state() == service::ConnectionState::Connecting; }
bool NetworkingService::isConnected() const { return client_->isConnected(); }
bool NetworkingService::isConnectedAndReady() const { return client_->isConnectedAndReady(); }
const std::string& NetworkingService::currentRegion() const { return client_->currentRegion(); }
const RegionConfig& NetworkingService::regions() const { return client_->regions(); }
const std::string& NetworkingService::lastDisconnectReason() const { return client_->lastDisconnectReason(); }

bool NetworkingService::joinLobby() { return client_->joinLobby(); }
bool NetworkingService::inLobby() const { return client_->inLobby(); }
bool NetworkingService::createRoom(const std::string& name, const std::optional<RoomOptions>& options) {
  return client_->createRoom(name, options);
}
bool NetworkingService::joinRoom(const std::string& name) { return client_->joinRoom(name); }
bool NetworkingService::joinRandomRoom() { return client_->joinRandomRoom(); }
bool NetworkingService::joinRandomOrCreateRoom() { return client_->joinRandomOrCreateRoom(); }
bool NetworkingService::leaveRoom() { return client_->leaveRoom(); }
bool NetworkingService::inRoom() const { return client_->inRoom(); }
const CurrentRoom* NetworkingService::currentRoom() const { return client_->currentRoom(); }

const std::string& NetworkingService::nickName() const { return client_->nickName(); }
void NetworkingService::setNickName(const std::string& name) { client_->setNickName(name); }
const PlayerPtr& NetworkingService::localPlayer() const { return client_->localPlayer(); }
bool NetworkingService::isMasterClient() const { return client_->isMasterClient(); }
PlayerPtr NetworkingService::masterClient() const { return client_->masterClient(); }
PlayerPtr NetworkingService::player(int actorNumber) const { return client_->player(actorNumber); }
// A null player gives false without asking the client.
bool NetworkingService::closeConnection(const PlayerPtr& player) { return player && client_->closeConnection(*player); }

// Follows the room's player table, so the list runs in actor number order and includes the local
// player; outside a room it is empty. The vector is a copy, which a caller may keep while players
// come and go.
std::vector<PlayerPtr> NetworkingService::playerList() const {
  std::vector<PlayerPtr> out;
  if (const service::CurrentRoom* room = client_->currentRoom()) {
    for (const auto& [actor, player] : room->players) out.push_back(player);
  }
  return out;
}

// ---- pumping ----

void NetworkingService::dispatch(World&) { client_->service(); }

// Only queues the request; simulate() decides whether it is sent. Holding a Ref lets an object
// disappear in between without leaving a dangling pointer.
void NetworkingService::requestPlacement(TransformSync& sync) { placementRequests_.emplace_back(&sync); }

void NetworkingService::simulate(World&, double) {
  // Returning before the refill loses no budget: placementTokensAt_ stays put, so the next frame
  // with requests counts the whole gap.
  if (placementRequests_.empty()) return;
  const double now = world_.time().unscaledTime();
  // The budget is a token bucket, one token per send, refilled by unscaled time so that slowing
  // the game does not slow the sends. At a rate of 20 a second, for instance, 0.05 s adds one
  // token. The cap keeps a long quiet spell from saving up more than one burst.
  placementTokens_ = std::min(kPlacementBurst, placementTokens_ + (now - placementTokensAt_) * kPlacementsPerSecond);
  placementTokensAt_ = now;
  // Longest waiting first: a crowd of moving objects takes turns, and what is
  // not sent now asks again next frame.
  std::stable_sort(placementRequests_.begin(), placementRequests_.end(),
                   [](const Ref<TransformSync>& a, const Ref<TransformSync>& b) {
                     // An object that is gone counts as time 0 here; the loop below passes over it
                     // without spending a token. Objects with equal times keep the order in which
                     // they asked, since the sort is stable.
                     const double ta = a ? a->lastSentAt() : 0;
                     const double tb = b ? b->lastSentAt() : 0;
                     return ta < tb;
                   });
  for (const Ref<TransformSync>& ref : placementRequests_) {
    // A send costs a whole token and the fraction carries over. With 2.7 tokens and four live
    // requests, the two that waited longest are sent, 0.7 stays for the next refill, and the other
    // two are dropped by the clear() below.
    if (placementTokens_ < 1.0) break;
    TransformSync* sync = ref.get();
    if (!sync || sync->destroyed()) continue;
    placementTokens_ -= 1.0;
    sync->sendNow(now);
  }
  placementRequests_.clear();
}

void NetworkingService::sceneLoaded(World&) {
  // Scenes loaded by other means did not pause the client, so there is nothing to resume for them.
  if (!waitingForScene_) return;
  waitingForScene_ = false;
  client_->setDispatchPaused(false);
}

void NetworkingService::beginSceneLoad() {
  client_->setDispatchPaused(true);
  waitingForScene_ = true;
}

void NetworkingService::cancelSceneLoad() {
  if (!waitingForScene_) return;
  waitingForScene_ = false;
  client_->setDispatchPaused(false);
}

void NetworkingService::loadScene(const std::string& name) {
  beginSceneLoad();
  try {
    world_.loadScene(name);
  } catch (const std::exception& e) {
    cancelSceneLoad();
    world_.log().error(std::string("networking: cannot load scene \"") + name + "\": " + e.what());
  }
}

// ---- receivers ----

void NetworkingService::toReceivers(const char* hook, const std::function<void(ServiceReceiver&)>& fn) {
  // Collected first: handlers may create, switch off or destroy receivers.
  std::vector<std::pair<Ref<Component>, ServiceReceiver*>> receivers;
  // The cast goes sideways from Component to ServiceReceiver, so it needs the run-time type. The
  // raw receiver pointer is part of the component and is used only once the Ref beside it has been
  // found to resolve.
  world_.forEachActiveComponent([&](Component& c) {
    if (auto* r = dynamic_cast<ServiceReceiver*>(&c)) receivers.emplace_back(Ref<Component>(&c), r);
  });
  for (auto& [ref, receiver] : receivers) {
    Component* c = ref.get();
    // Checked again just before each call: a receiver that an earlier handler switched off or
    // destroyed hears nothing, and one that a handler created waits for the next event.
    if (!c || !c->isActiveAndEnabled() || c->destroyed()) continue;
    world_.guarded(*c, hook, [&] { fn(*receiver); });
  }
}

void NetworkingService::ClientEvents::onConnectedToMaster() {
  traceService(net_.world_, "connected_to_master");
  net_.toReceivers("onConnectedToMaster", [](ServiceReceiver& r) { r.onConnectedToMaster(); });
}

void NetworkingService::ClientEvents::onJoinedLobby() {
  traceService(net_.world_, "joined_lobby");
  net_.toReceivers("onJoinedLobby", [](ServiceReceiver& r) { r.onJoinedLobby(); });
}

void NetworkingService::ClientEvents::onRoomListUpdate(const std::vector<RoomRecord>& rooms) {
  if (net_.world_.trace().enabled()) {
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    nlohmann::ordered_json removed = nlohmann::ordered_json::array();
    for (const RoomRecord& room : rooms) (room.removedFromList ? removed : listed).push_back(room.name);
    traceService(net_.world_, "room_list_update",
                 {{"rooms", rooms.size()}, {"listed", std::move(listed)}, {"removed", std::move(removed)}});
  }
  net_.toReceivers("onRoomListUpdate", [&](ServiceReceiver& r) { r.onRoomListUpdate(rooms); });
}

void NetworkingService::ClientEvents::onCreatedRoom() {
  const auto* room = net_.client_->currentRoom();
  traceService(net_.world_, "created_room", {{"room", room ? room->name : ""}});
  net_.toReceivers("onCreatedRoom", [](ServiceReceiver& r) { r.onCreatedRoom(); });
}

void NetworkingService::ClientEvents::onJoinedRoom() {
  net_.destroyedSceneViews_.clear();
  traceService(net_.world_, "joined_room",
               {{"room", net_.client_->currentRoom()->name}, {"actor", actorOf(net_.localPlayer())}});
  net_.toReceivers("onJoinedRoom", [](ServiceReceiver& r) { r.onJoinedRoom(); });
}

void NetworkingService::ClientEvents::onCreateRoomFailed(int code, const std::string& message) {
  traceService(net_.world_, "create_room_failed", {{"code", code}, {"message", message}});
  net_.toReceivers("onCreateRoomFailed", [&](ServiceReceiver& r) { r.onCreateRoomFailed(code, message); });
}

void NetworkingService::ClientEvents::onJoinRoomFailed(int code, const std::string& message) {
  traceService(net_.world_, "join_room_failed", {{"code", code}, {"message", message}});
  net_.toReceivers("onJoinRoomFailed", [&](ServiceReceiver& r) { r.onJoinRoomFailed(code, message); });
}

void NetworkingService::ClientEvents::onJoinRandomFailed(int code, const std::string& message) {
  traceService(net_.world_, "join_random_failed", {{"code", code}, {"message", message}});
  net_.toReceivers("onJoinRandomFailed", [&](ServiceReceiver& r) { r.onJoinRandomFailed(code, message); });
}

void NetworkingService::ClientEvents::onPlayerEntered(const PlayerPtr& player) {
  traceService(net_.world_, "player_entered", {{"actor", actorOf(player)}});
  net_.toReceivers("onPlayerEntered", [&](ServiceReceiver& r) { r.onPlayerEntered(player); });
}

void NetworkingService::ClientEvents::onPlayerLeft(const PlayerPtr& player) {
  traceService(net_.world_, "player_left", {{"actor", actorOf(player)}});
  net_.toReceivers("onPlayerLeft", [&](ServiceReceiver& r) { r.onPlayerLeft(player); });
}

void NetworkingService::ClientEvents::onMasterClientSwitched(const PlayerPtr& master) {
  traceService(net_.world_, "master_client_switched", {{"actor", actorOf(master)}});
  net_.toReceivers("onMasterClientSwitched", [&](ServiceReceiver& r) { r.onMasterClientSwitched(master); });
}

void NetworkingService::ClientEvents::onLeftRoom() {
  net_.destroyedSceneViews_.clear();
  traceService(net_.world_, "left_room");
  net_.toReceivers("onLeftRoom", [](ServiceReceiver& r) { r.onLeftRoom(); });
  // Networked copies belonged to the room; outside it they stand for nothing
  // (scene objects stay with their scene).
  std::vector<NetworkingView*> networked;
  for (const auto& [id, v] : net_.views_) {
    if (v->networked_ && v->alive() && !v->destroyed()) networked.push_back(v);
  }
  for (NetworkingView* v : networked) net_.world_.destroy(v->object());
}

void NetworkingService::ClientEvents::onDisconnected(DisconnectCause cause) {
  traceService(net_.world_, "disconnected",
               {{"cause", std::string(service::disconnectCauseName(cause))}, {"code", static_cast<int>(cause)}});
  net_.toReceivers("onDisconnected", [&](ServiceReceiver& r) { r.onDisconnected(cause); });
}

// ---- remote calls ----

void NetworkingService::remoteCall(NetworkingView& view, const std::string& method, std::vector<RemoteValue> args) {
  // Id 0 means the view has no identity that other peers could find it by.
  const std::uint32_t id = view.id();
  if (id == 0) {
    world_.log().warning("networking: remote call \"" + method + "\" on \"" + view.name() +
                         "\", which has no view id; not sent");
    return;
  }
  // A call only the owner may send is not sent from anyone else: every peer
  // would drop it.
  if (client_->inRoom() && !client_->offlineMode()) {
    // One willing component is enough. If two components register the method, one for any player
    // and one for the owner alone, a player who is not the owner may send it, and runCall() then
    // skips the second. A method that no component registers is not stopped here.
    bool registered = false;
    bool allowed = false;
    for (const auto& c : view.object().components()) {
      if (const RemoteCallInfo* info = c->type().remoteCall(method)) {
        registered = true;
        allowed = allowed || senderMay(*info, id, localPlayer());
      }
    }
    if (registered && !allowed) {
      world_.log().warning("networking: remote call \"" + method + "\" on \"" + view.name() + "\" (view " +
                           std::to_string(id) + ") may only be sent by its owner; not sent");
      return;
    }
  }
  service::ValueList values;
  values.reserve(args.size());
  for (const RemoteValue& v : args) values.push_back(toService(v));
  // Traced once the client has taken the call, just before it runs here, so
  // a call refused (outside a room, over the limits) leaves no rpc_sent line.
  const auto outer = outgoing_;
  // The client runs the local copy from inside remoteCall(), and runCall() recognises it by this
  // record. Its handlers may send calls of their own, so the previous record is kept in outer and
  // put back afterwards; that also clears the record of a call the client refused.
  outgoing_ = OutgoingCall{id, method};
  client_->remoteCall(id, method, values);
  outgoing_ = outer;
}

// Ownership is read at the moment of asking, so a call its sender made as owner is refused if the
// view has changed hands by the time it runs. A null sender, a player who has left, passes only
// where anyone may send or in offline mode.
bool NetworkingService::senderMay(const RemoteCallInfo& info, std::uint32_t viewId, const PlayerPtr& sender) const {
  if (info.senders == CallSenders::AnyPlayer || client_->offlineMode()) return true;
  return sender && sender->actorNumber() == client_->ownerActorOf(viewId);
}

void NetworkingService::runCall(const service::RemoteCallEvent& call) {
  // Matching consumes the record, so a sent call is traced once, ahead of its rpc_run line, and a
  // later call to the same method is not taken for it.
  if (call.local && outgoing_ && outgoing_->viewId == call.viewId && outgoing_->method == call.method) {
    if (world_.trace().enabled()) world_.trace().emit("rpc_sent", {{"view", call.viewId}, {"method", call.method}});
    outgoing_.reset();
  }
  // The view may have been destroyed while the call was on its way, so this is reported and
  // dropped like other bad calls.
  NetworkingView* target = view(call.viewId);
  if (!target) {
    world_.log().warning("networking: remote call \"" + call.method + "\" for view " + std::to_string(call.viewId) +
                         ", which does not exist here; dropped");
    return;
  }
  // Each component's table says who may send the call; one that nobody here
  // takes from this sender is dropped as a whole.
  bool registered = false;
  // The same test as in remoteCall(), now made for the actual sender with the ownership known
  // here, which can differ from what the sending peer saw.
  bool allowed = false;
  for (const auto& c : target->object().components()) {
    if (const RemoteCallInfo* info = c->type().remoteCall(call.method)) {
      registered = true;
      allowed = allowed || senderMay(*info, call.viewId, call.sender);
    }
  }
  // A method that nobody registers falls through to the warning at the end, so the two causes are
  // reported differently.
  if (registered && !allowed) {
    const std::string who = call.sender ? call.sender->toString() : std::string("a player no longer in the room");
    world_.log().warning("networking: remote call \"" + call.method + "\" for view " + std::to_string(call.viewId) +
                         " from " + who + ", who does not own it; dropped");
    if (world_.trace().enabled()) {
      world_.trace().emit("rpc_refused",
                          {{"view", call.viewId}, {"method", call.method}, {"sender", actorOf(call.sender)}});
    }
    return;
  }
  if (world_.trace().enabled()) {
    world_.trace().emit("rpc_run", {{"view", call.viewId}, {"method", call.method}, {"sender", actorOf(call.sender)}});
  }
  std::vector<RemoteValue> args;
  args.reserve(call.args.size());
  for (const service::Value& v : call.args) args.push_back(toEngine(v));

  // The view's object's components, as they are now; a handler may add more.
  std::vector<Ref<Component>> components;
  // Refs are collected because a handler may destroy components, or add some and so move the
  // container's storage during the loop.
  for (const auto& c : target->object().components()) components.emplace_back(c.get());
  bool found = false;
  // Handlers see the sender of the call they belong to. When a nested call returns, the outer
  // handler finds its own sender again.
  const PlayerPtr outerSender = callSender_;  // calls may nest: a handler sends another
  callSender_ = call.sender;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();
    if (!c || c->destroyed()) continue;
    const RemoteCallInfo* info = c->type().remoteCall(call.method);
    if (!info) continue;
    // Set before the permission test, so a component that takes the call only from the owner still
    // counts as registering it.
    found = true;
    // The check above passed if any one component accepts the sender; each component still decides
    // for itself here.
    if (!senderMay(*info, call.viewId, call.sender)) continue;
    // Starts true so that only a mismatch reported by invoke() causes the warning; a handler that
    // does not return normally is not mistaken for one with wrong arguments.
    bool fitted = true;
    world_.guarded(*c, call.method.c_str(), [&] { fitted = info->invoke(*c, args); });
    if (!fitted) {
      std::string expected;
      for (const auto& t : info->argTypes) expected += (expected.empty() ? "" : ", ") + t;
      world_.log().warning("networking: remote call \"" + call.method + "\" for view " + std::to_string(call.viewId) +
                           ": arguments do not fit (" + expected + ") or name an unknown player; dropped");
    }
  }
  callSender_ = outerSender;
  if (!found) {
    world_.log().warning("networking: remote call \"" + call.method + "\" is not registered by any component of \"" +
                         target->name() + "\" (view " + std::to_string(call.viewId) + "); dropped");
  }
}

// ---- networked objects ----

SceneObject* NetworkingService::instantiate(const std::string& templateName, Vec3 position, Quat rotation) {
  return instantiateAs(templateName, position, rotation, false);
}

SceneObject* NetworkingService::instantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation) {
  return instantiateAs(templateName, position, rotation, true);
}

SceneObject* NetworkingService::instantiateAs(const std::string& templateName, Vec3 position, Quat rotation,
                                              bool roomObject) {
  if (!client_->inRoom()) {
    world_.log().error("networking: instantiate \"" + templateName + "\" outside a room");
    return nullptr;
  }
  if (!world_.content().hasTemplate(templateName)) {
    world_.log().error("networking: instantiate: no template named \"" + templateName + "\"");
    return nullptr;
  }
  if (!isNetworkedTemplate(templateName)) {
    world_.log().error("networking: instantiate: template \"" + templateName +
                       "\" is not a networked object (it has no networking view)");
    return nullptr;
  }
  // The new object comes back by a side path: the client raises a local creation event during
  // instantiate(), and onNetworkedCreate() stores the result in lastCreated_. Clearing it first
  // keeps an older object from being returned when creation fails, in which case the caller gets
  // null; clearing it afterwards leaves no pointer to an object that may be destroyed later.
  lastCreated_ = nullptr;
  client_->instantiate(templateName, position, rotation, roomObject);
  SceneObject* made = lastCreated_;
  lastCreated_ = nullptr;
  return made;
}

// Only what carries a networking view may be made on every peer: anything
// else (a canvas, a menu) would never be removed and could cover the game.
bool NetworkingService::isNetworkedTemplate(const std::string& templateName) {
  if (!world_.content().hasTemplate(templateName)) return false;
  // Built as an instantiation would build it: in this world.
  World::Scope scope(world_);
  // A view on any object of the template counts, not just on the root. A template that throws
  // while being built gives false, so it is refused like one without a view.
  try {
    const auto original = world_.content().objectTemplate(templateName);
    for (const auto& object : original->objects) {
      if (object->getComponent<NetworkingView>()) return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

void NetworkingService::onNetworkedCreate(const service::CreationEvent& creation) {
  // Local creations were already checked in instantiateAs(). A template this peer does not know is
  // not refused here but goes on to world_.instantiate().
  if (!creation.local && world_.content().hasTemplate(creation.templateName) &&
      !isNetworkedTemplate(creation.templateName)) {
    // Room objects (owner 0) come from the master client alone.
    const PlayerPtr sender = creation.ownerActor == 0 ? client_->masterClient() : creation.owner;
    const std::string who =
        sender ? sender->toString() : "player " + std::to_string(creation.ownerActor) + " (no longer in the room)";
    world_.log().warning("networking: refused to create \"" + creation.templateName + "\" for " + who +
                         ": not a networked object");
    if (world_.trace().enabled()) {
      world_.trace().emit(
          "create_refused",
          {{"template", creation.templateName}, {"view", creation.viewId}, {"owner", creation.ownerActor}});
    }
    return;
  }
  // While the object is built, its first view without an id takes the pending one through
  // viewCreated(). For view 1003, pending_ holds 1003 until that view empties it. Building may
  // itself create another networked object, so the previous value is saved and restored, and the
  // two ids do not mix.
  const auto saved = pending_;
  pending_ = Identity{creation.viewId};
  SceneObject* made = nullptr;
  try {
    made = &world_.instantiate(creation.templateName, creation.position, creation.rotation);
  } catch (const std::exception& e) {
    world_.log().error("networking: cannot create \"" + creation.templateName + "\" for view " +
                       std::to_string(creation.viewId) + ": " + e.what());
  }
  // An empty pending_ means that a view took the id. This has to be read before the saved value is
  // put back.
  const bool adopted = !pending_;
  pending_ = saved;
  if (!made) return;
  if (!adopted) {
    // A view that was never asked during creation still takes the identity.
    NetworkingView* v = made->getComponentInChildren<NetworkingView>(true);
    if (!v) {
      world_.log().warning("networking: template \"" + creation.templateName + "\" has no networking view");
    } else {
      // Unregistering comes first because viewDestroyed() finds the map entry by the view's
      // present id. The id and flag are then reset, since adoptPending() turns away a view that is
      // networked or has an id.
      if (v->registered_) viewDestroyed(*v);  // a template with a fixed id is a content mistake
      v->viewId = 0;
      v->networked_ = false;
      const auto inner = pending_;
      pending_ = Identity{creation.viewId};
      adoptPending(*v);
      pending_ = inner;
    }
  }
  // Written only after the object is complete, so an instantiate() made by one of its components,
  // which clears lastCreated_, cannot wipe out this result.
  if (creation.local) lastCreated_ = made;
  if (world_.trace().enabled()) {
    world_.trace().emit("created", {{"net", true},
                                    {"id", made->id()},
                                    {"name", made->name()},
                                    {"template", creation.templateName},
                                    {"view", creation.viewId},
                                    {"owner", creation.ownerActor}});
  }
}

// Only asks the client; the object itself is removed when the destruction event reaches
// onNetworkedDestroy(). The object's own view is preferred, then one among its children. True
// means the client took the request.
bool NetworkingService::destroy(SceneObject& object) {
  NetworkingView* v = object.getComponent<NetworkingView>();
  if (!v) v = object.getComponentInChildren<NetworkingView>(true);
  if (!v || v->id() == 0) {
    world_.log().warning("networking: destroy \"" + object.name() + "\": not a networked object");
    return false;
  }
  return client_->destroy(v->id());
}

void NetworkingService::onNetworkedDestroy(const service::DestructionEvent& destruction) {
  NetworkingView* v = view(destruction.viewId);
  if (!v) {
    // The scene holding this id may not be loaded here yet, so the id is kept for viewCreated() to
    // act on. Ids outside the scene range are not kept, because viewCreated() does not register
    // them.
    if (destruction.viewId < service::limits::kViewIdRange) destroyedSceneViews_.insert(destruction.viewId);
    return;
  }
  SceneObject& object = v->object();
  // Traced before destroying, while the object's id and name can still be read.
  if (world_.trace().enabled()) {
    world_.trace().emit("destroyed", {{"net", true},
                                      {"id", object.id()},
                                      {"name", object.name()},
                                      {"view", destruction.viewId},
                                      {"by", destruction.byActor}});
  }
  world_.destroy(object);
}

void NetworkingService::onTransformUpdate(std::uint32_t viewId, const Vec3& position, const Quat& rotation) {
  NetworkingView* v = view(viewId);
  // Updates for a view that is missing here are ignored without a warning, unlike calls.
  if (!v) return;
  if (TransformSync* sync = v->object().getComponent<TransformSync>()) {
    // Stamped with this peer's unscaled time on arrival; the event carries no time from the
    // sender.
    sync->receive(world_.time().unscaledTime(), position, rotation);
  }
}

// An entry can stay in views_ for a while after its view is destroyed. Such an entry counts as
// absent, so callers never get a view that is on its way out.
NetworkingView* NetworkingService::view(std::uint32_t viewId) const {
  const auto it = views_.find(viewId);
  if (it == views_.end() || !it->second->alive() || it->second->destroyed()) return nullptr;
  return it->second;
}

// Gives the pending id to a view that has none. The id is used up at once, so further views in the
// same object get nothing from it. False means the view was left unchanged.
bool NetworkingService::adoptPending(NetworkingView& v) {
  if (!pending_ || v.networked_ || v.viewId != 0) return false;
  if (v.registered_) viewDestroyed(v);
  v.viewId = static_cast<int>(pending_->viewId);
  v.networked_ = true;
  pending_.reset();
  v.registered_ = true;
  views_[v.id()] = &v;
  return true;
}

void NetworkingService::viewCreated(NetworkingView& v) {
  // The pending id is tried first, as a view made for a networked creation still has id 0 and
  // would otherwise be passed over here.
  if (adoptPending(v) || v.registered_ || v.viewId == 0) return;
  // A view rejected here or below stays unregistered, so calls and transforms sent to its id do
  // not reach it.
  if (v.viewId < 0 || static_cast<std::uint32_t>(v.viewId) >= service::limits::kViewIdRange) {
    world_.log().error("networking: \"" + v.name() + "\" has view id " + std::to_string(v.viewId) +
                       "; scene objects use 1.." + std::to_string(service::limits::kViewIdRange - 1));
    return;
  }
  // The first live view keeps the id. Since view() ignores destroyed ones, a newly loaded scene
  // can reuse an id whose old holder is still being removed.
  if (view(v.id())) {
    world_.log().error("networking: view id " + std::to_string(v.viewId) + " of \"" + v.name() +
                       "\" is already used by \"" + view(v.id())->name() + "\"");
    return;
  }
  v.registered_ = true;
  views_[v.id()] = &v;
  // Removed by the master client before this peer loaded the scene.
  if (destroyedSceneViews_.count(v.id())) world_.destroy(v.object());
}

void NetworkingService::viewDestroyed(NetworkingView& v) {
  // A second call, or one for a view that was never registered, does nothing.
  if (!v.registered_) return;
  v.registered_ = false;
  const auto it = views_.find(v.id());
  // The entry may belong to a newer view by now. If an old view 5 is marked destroyed and a new
  // view 5 registers before this runs for the old one, the pointers differ and the new entry
  // stays.
  if (it != views_.end() && it->second == &v) views_.erase(it);
}

}  // namespace fw
