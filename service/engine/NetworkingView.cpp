#include "service/engine/NetworkingView.h"

#include "engine/core/World.h"
#include "service/client/RoomClient.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(NetworkingView);

NetworkingService* NetworkingView::service() const { return world().findSystem<NetworkingService>(); }

// A copy being made by a networked instantiate takes its identity the first
// time anyone asks, even from a creation hook that runs before ours.
void NetworkingView::adoptPendingIdentity() const {
  // An id already set, such as 12 from the scene file, ends the matter here; only a view still at
  // 0 asks the service.
  if (networked_ || viewId != 0) return;
  if (NetworkingService* net = service()) net->adoptPending(const_cast<NetworkingView&>(*this));
}

std::uint32_t NetworkingView::id() const {
  adoptPendingIdentity();
  // A negative viewId counts as none; cast without this test, -1 would become 4294967295.
  return viewId > 0 ? static_cast<std::uint32_t>(viewId) : 0;
}

int NetworkingView::ownerActorNumber() const {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v ? net->client().ownerActorOf(v) : 0;
}

service::PlayerPtr NetworkingView::owner() const {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v ? net->client().ownerOf(v) : nullptr;
}

bool NetworkingView::isMine() const {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v && net->client().isOwnedLocally(v);
}

bool NetworkingView::heldByRoom() const {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v && net->client().heldByRoom(v);
}

bool NetworkingView::requestOwnership() {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v && net->client().requestOwnership(v);
}

bool NetworkingView::releaseOwnership() {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v && net->client().releaseOwnership(v);
}

bool NetworkingView::ownershipRequested() const {
  NetworkingService* net = service();
  const std::uint32_t v = id();
  return net && v && net->client().ownershipRequested(v);
}

void NetworkingView::rpcValues(const std::string& method, std::vector<RemoteValue> args) {
  NetworkingService::of(world()).remoteCall(*this, method, std::move(args));
}

void NetworkingView::onCreate() { NetworkingService::of(world()).viewCreated(*this); }

void NetworkingView::onDestroy() {
  // Tolerates a world without the service, unlike onCreate, which goes through
  // NetworkingService::of.
  if (NetworkingService* net = service()) net->viewDestroyed(*this);
}

}  // namespace fw
