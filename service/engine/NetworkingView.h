// The component that gives a scene object its network identity: its view id,
// its owner (a player record) and its remote calls.
//
// Scene objects carry fixed view ids from the scene file ("viewId": 12) and
// belong to the room's master client. Copies made by a networked instantiate
// get their id and owner from the networking service before any of their
// components' creation hooks can ask.
//
//   view->rpc("PhotosMenyala");                       // target all
//   view->rpc("SendChat", service.localPlayer(), line);
//   if (view->isMine()) ...                           // owned locally
//
// A remote call runs at once on this peer, inside the call, then on every
// other peer when it arrives; each peer runs the method registered under that
// name (TypeBuilder::remoteCall) on the components of the view's object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "service/engine/PlayerArg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class NetworkingService;

class NetworkingView : public Component {
 public:
  // Fixed for scene objects (1..99999, from the scene file); 0 until the
  // service assigns one to a networked copy.
  int viewId = 0;

  std::uint32_t id() const;
  // Scene objects: the master client; networked copies: their creator.
  service::PlayerPtr owner() const;
  int ownerActorNumber() const;
  // The ownership test: this peer's copy is the owner's.
  bool isMine() const;
  // A room object nobody has taken (its master-client owner is the room's).
  bool heldByRoom() const;
  // Asks the room for this room object; the hand-over reaches every peer.
  bool requestOwnership();
  // From the request until the server has answered it.
  bool ownershipRequested() const;
  // Gives a room object this player took back to the room; false when it is
  // not one this player holds.
  bool releaseOwnership();
  bool isSceneView() const { return !networked_; }

  template <class... Args>
  void rpc(const std::string& method, const Args&... args) {
    rpcValues(method, {toRemote(args)...});
  }
  void rpcValues(const std::string& method, std::vector<RemoteValue> args);

  static void describe(TypeBuilder<NetworkingView>& t) { t.field("viewId", &NetworkingView::viewId); }

  void onCreate() override;
  void onDestroy() override;

 private:
  friend class NetworkingService;

  template <class T>
  static RemoteValue toRemote(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string> && !std::is_same_v<T, std::string>) {
      return std::string(v);
    } else {
      return RemoteArg<T>::to(v);
    }
  }
  NetworkingService* service() const;
  void adoptPendingIdentity() const;

  mutable bool networked_ = false;
  mutable bool registered_ = false;
};

}  // namespace fw
