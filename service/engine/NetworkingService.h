// The networking service as the game sees it: one per world, a World system
// that runs the room service client in the frame's service phase.
//
//   auto& net = NetworkingService::current();
//   net.setOfflineMode(false);
//   net.connectUsingSettings();                   // stored settings: default region
//   ... onConnectedToMaster -> net.joinLobby() ...
//   net.createRoom("Kota1", RoomOptions{.isVisible = false});
//   SceneObject* me = net.instantiate("Player", {x, 1, z}, Quat(1, 0, 0, 0));
//
// During its dispatch the service delivers service events to every enabled
// ServiceReceiver component on an active object, runs arriving remote calls
// on the components of their view's object, and creates and removes
// networked objects. Scene loads made through loadScene() hold the rest of
// the arrivals back until the new scene is in place, so a room's existing
// objects land in the room's scene.
//
// Regions: by default every region is served by the embedded server (the
// first game on the machine hosts it on loopback); the launch option
// --regions FILE reads a region file, --server HOST:PORT points every region
// at one server. Tests call configure() with an in-memory connector and
// clock before connecting.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/RemoteValue.h"
#include "engine/core/WorldSystem.h"
#include "service/client/ClientListener.h"
#include "service/client/RoomClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {

class Component;
class NetworkingView;
class SceneObject;
class World;

using service::PlayerPtr;
using service::RoomOptions;
using service::ServiceReceiver;

struct NetworkingSetup {
  // Null: real sockets, hosting the embedded server when a region asks.
  service::ClientConnector* connector = nullptr;
  // Null: the steady clock.
  std::function<double()> clock;
  // Null: the defaults plus the --regions and --server launch options.
  std::optional<service::RegionConfig> regions;
  std::string appVersion = "1";

  // Every region on the in-memory server "server" of `connector`'s network,
  // on that network's clock: several worlds of one process in one room.
  static NetworkingSetup inMemory(service::ClientConnector& connector, std::function<double()> clock) {
    NetworkingSetup setup;
    setup.connector = &connector;
    setup.clock = std::move(clock);
    setup.regions.emplace();
    setup.regions->overrideAll("mem:server");
    return setup;
  }
};

class NetworkingService : public WorldSystem, private service::ClientListener {
 public:
  explicit NetworkingService(World& world);
  ~NetworkingService() override;

  static NetworkingService& of(World& world);
  // The current world's service.
  static NetworkingService& current();

  // Replaces the client; only while disconnected.
  void configure(NetworkingSetup setup);

  // ---- connection ----
  bool connectUsingSettings() { return client_->connectUsingSettings(); }
  bool connectToRegion(const std::string& code) { return client_->connectToRegion(code); }
  void disconnect() { client_->disconnect(); }
  void setOfflineMode(bool offline) { client_->setOfflineMode(offline); }
  bool offlineMode() const { return client_->offlineMode(); }
  bool isConnected() const { return client_->isConnected(); }
  bool isConnectedAndReady() const { return client_->isConnectedAndReady(); }

  // ---- lobby and rooms ----
  bool joinLobby() { return client_->joinLobby(); }
  bool inLobby() const { return client_->inLobby(); }
  bool createRoom(const std::string& name, const std::optional<RoomOptions>& options = std::nullopt) {
    return client_->createRoom(name, options);
  }
  bool joinRoom(const std::string& name) { return client_->joinRoom(name); }
  bool joinRandomRoom() { return client_->joinRandomRoom(); }
  bool joinRandomOrCreateRoom() { return client_->joinRandomOrCreateRoom(); }
  bool leaveRoom() { return client_->leaveRoom(); }
  bool inRoom() const { return client_->inRoom(); }
  const service::CurrentRoom* currentRoom() const { return client_->currentRoom(); }

  // ---- players ----
  const std::string& nickName() const { return client_->nickName(); }
  void setNickName(const std::string& name) { client_->setNickName(name); }
  const PlayerPtr& localPlayer() const { return client_->localPlayer(); }
  bool isMasterClient() const { return client_->isMasterClient(); }
  PlayerPtr masterClient() const { return client_->masterClient(); }
  PlayerPtr player(int actorNumber) const { return client_->player(actorNumber); }
  // The room's players in joining order, the local one included.
  std::vector<PlayerPtr> playerList() const;
  bool closeConnection(const PlayerPtr& player) { return player && client_->closeConnection(*player); }

  // ---- scenes and networked objects ----
  // Loads a scene on behalf of the network state; arrivals wait for it.
  void loadScene(const std::string& name);
  // Creates the template here at once (owned locally) and on every peer in
  // the room; null (with a log line) for an unknown template or outside a room.
  SceneObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation);
  // The room's own copy: owned by the master client, whoever that is, and
  // kept when this player leaves (a scene's items).
  SceneObject* instantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation);
  // Only the owner may; the server checks it again.
  bool destroy(SceneObject& object);
  NetworkingView* view(std::uint32_t viewId) const;
  // While a remote call runs: its sender as stamped by the server (the local
  // player for this peer's own calls); null otherwise. Unlike a player record
  // passed as an argument, this cannot be claimed by another client.
  const PlayerPtr& callSender() const { return callSender_; }

  service::RoomClient& client() { return *client_; }

  // ---- WorldSystem ----
  void dispatch(World&) override;
  void sceneLoaded(World&) override;

 private:
  friend class NetworkingView;
  struct Identity {
    std::uint32_t viewId = 0;
  };
  struct OutgoingCall {
    std::uint32_t viewId = 0;
    std::string method;
  };

  void remoteCall(NetworkingView& view, const std::string& method, std::vector<RemoteValue> args);
  SceneObject* instantiateAs(const std::string& templateName, Vec3 position, Quat rotation, bool roomObject);
  void viewCreated(NetworkingView& view);
  void viewDestroyed(NetworkingView& view);
  bool adoptPending(NetworkingView& view);
  void runCall(const service::RemoteCallEvent& call);
  void traceService(const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  void toReceivers(const char* hook, const std::function<void(ServiceReceiver&)>& fn);
  void makeClient();

  // ClientListener
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onRoomListUpdate(const std::vector<service::RoomRecord>& rooms) override;
  void onCreatedRoom() override;
  void onJoinedRoom() override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onJoinRoomFailed(int code, const std::string& message) override;
  void onJoinRandomFailed(int code, const std::string& message) override;
  void onPlayerEntered(const PlayerPtr& player) override;
  void onPlayerLeft(const PlayerPtr& player) override;
  void onMasterClientSwitched(const PlayerPtr& master) override;
  void onLeftRoom() override;
  void onDisconnected(service::DisconnectCause cause) override;
  void onRemoteCall(const service::RemoteCallEvent& call) override;
  void onNetworkedCreate(const service::CreationEvent& creation) override;
  void onNetworkedDestroy(const service::DestructionEvent& destruction) override;
  void onTransformUpdate(std::uint32_t viewId, const glm::vec3& position, const glm::quat& rotation) override;

  World& world_;
  NetworkingSetup setup_;
  std::unique_ptr<service::ClientConnector> ownConnector_;
  std::unique_ptr<service::RoomClient> client_;
  std::unordered_map<std::uint32_t, NetworkingView*> views_;
  std::unordered_set<std::uint32_t> destroyedSceneViews_;
  std::optional<Identity> pending_;  // identity for the copy being instantiated
  SceneObject* lastCreated_ = nullptr;
  PlayerPtr callSender_;
  std::optional<OutgoingCall> outgoing_;  // the call being handed to the client
  bool waitingForScene_ = false;
};

}  // namespace fw
