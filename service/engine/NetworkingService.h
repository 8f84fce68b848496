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
//
// This header, NetworkingView.h, TransformSync.h, ServiceReceiver.h and
// ServiceTypes.h are all the game sees of the room service.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RemoteValue.h"
#include "engine/core/WorldSystem.h"
#include "service/engine/ServiceReceiver.h"
#include "service/engine/ServiceTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw::service {
class ClientConnector;
class RoomClient;
struct CreationEvent;
struct DestructionEvent;
struct RemoteCallEvent;
}  // namespace fw::service

namespace fw {

class Component;
struct RemoteCallInfo;
class NetworkingView;
class TransformSync;
class SceneObject;
class World;

struct NetworkingSetup {
  // Null: real sockets, hosting the embedded server when a region asks.
  service::ClientConnector* connector = nullptr;
  // Null: the steady clock.
  std::function<double()> clock;
  // Null: the defaults plus the --regions and --server launch options.
  std::optional<RegionConfig> regions;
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

class NetworkingService : public WorldSystem {
 public:
  explicit NetworkingService(World& world);
  ~NetworkingService() override;

  static NetworkingService& of(World& world);
  // The current world's service.
  static NetworkingService& current();

  // Replaces the client; only while disconnected.
  void configure(NetworkingSetup setup);

  // ---- connection ----
  // To the default region of the region configuration.
  bool connectUsingSettings();
  // False (and onDisconnected with InvalidRegion) for a code that is not one
  // of RegionConfig::codes().
  bool connectToRegion(const std::string& code);
  void disconnect();
  void setOfflineMode(bool offline);
  bool offlineMode() const;
  // While a connection is being made, before the server has accepted it.
  bool isConnecting() const;
  // True once the server has accepted this client (or offline mode is on).
  bool isConnected() const;
  bool isConnectedAndReady() const;
  // The region of the current or last connection; empty before any.
  const std::string& currentRegion() const;
  // The region codes and the servers behind them, as configured.
  const RegionConfig& regions() const;
  // Why the last connection ended, in words (the server's reason if it gave one).
  const std::string& lastDisconnectReason() const;

  // ---- lobby and rooms ----
  bool joinLobby();
  bool inLobby() const;
  // Empty options: listed, open, the server's player cap. A name taken
  // fails with FailureCode::RoomNameTaken.
  bool createRoom(const std::string& name, const std::optional<RoomOptions>& options = std::nullopt);
  // Listed or not, by exact name; FailureCode::RoomNotFound when there is none.
  bool joinRoom(const std::string& name);
  bool joinRandomRoom();
  bool joinRandomOrCreateRoom();
  bool leaveRoom();
  bool inRoom() const;
  // Null outside a room.
  const CurrentRoom* currentRoom() const;

  // ---- players ----
  const std::string& nickName() const;
  // Cut to kMaxNickNameBytes of clean text; others see it once it reaches them.
  void setNickName(const std::string& name);
  const PlayerPtr& localPlayer() const;
  bool isMasterClient() const;
  PlayerPtr masterClient() const;
  PlayerPtr player(int actorNumber) const;
  // The room's players in joining order, the local one included.
  std::vector<PlayerPtr> playerList() const;
  bool closeConnection(const PlayerPtr& player);

  // ---- scenes and networked objects ----
  // Loads a scene on behalf of the network state; arrivals wait for it.
  void loadScene(const std::string& name);
  // For a scene the world builds over several frames: arrivals wait from now
  // until the next scene is in place, or until cancelSceneLoad().
  void beginSceneLoad();
  void cancelSceneLoad();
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

  // The client core underneath, for the service's own components and tests.
  service::RoomClient& client() { return *client_; }

  // ---- WorldSystem ----
  void dispatch(World&) override;
  // Sends the placement updates asked for this frame, within the budget.
  void simulate(World&, double dt) override;
  void sceneLoaded(World&) override;

  // Placement updates this peer sends at most, per second and in a burst:
  // well inside the server's message rate, whatever it owns.
  static constexpr double kPlacementsPerSecond = 120;
  static constexpr double kPlacementBurst = 30;

 private:
  friend class NetworkingView;
  friend class TransformSync;
  class ClientEvents;  // the client's listener: traces the service events and hands them on
  struct Identity {
    std::uint32_t viewId = 0;
  };
  struct OutgoingCall {
    std::uint32_t viewId = 0;
    std::string method;
  };

  void remoteCall(NetworkingView& view, const std::string& method, std::vector<RemoteValue> args);
  void requestPlacement(TransformSync& sync);
  SceneObject* instantiateAs(const std::string& templateName, Vec3 position, Quat rotation, bool roomObject);
  bool isNetworkedTemplate(const std::string& templateName);
  void viewCreated(NetworkingView& view);
  void viewDestroyed(NetworkingView& view);
  bool adoptPending(NetworkingView& view);
  void runCall(const service::RemoteCallEvent& call);
  bool senderMay(const RemoteCallInfo& info, std::uint32_t viewId, const PlayerPtr& sender) const;
  void toReceivers(const char* hook, const std::function<void(ServiceReceiver&)>& fn);
  void makeClient();

  // What the client reports.
  void onNetworkedCreate(const service::CreationEvent& creation);
  void onNetworkedDestroy(const service::DestructionEvent& destruction);
  void onTransformUpdate(std::uint32_t viewId, const Vec3& position, const Quat& rotation);

  World& world_;
  NetworkingSetup setup_;
  std::unique_ptr<service::ClientConnector> ownConnector_;
  std::unique_ptr<ClientEvents> events_;
  std::unique_ptr<service::RoomClient> client_;
  std::unordered_map<std::uint32_t, NetworkingView*> views_;
  std::unordered_set<std::uint32_t> destroyedSceneViews_;
  std::optional<Identity> pending_;  // identity for the copy being instantiated
  SceneObject* lastCreated_ = nullptr;
  PlayerPtr callSender_;
  std::optional<OutgoingCall> outgoing_;  // the call being handed to the client
  bool waitingForScene_ = false;
  std::vector<Ref<TransformSync>> placementRequests_;
  double placementTokens_ = kPlacementBurst;
  double placementTokensAt_ = 0;
};

}  // namespace fw
