#include "game/fireworks/RoomFirework.h"

#include "service/engine/NetworkingView.h"

namespace fw {

void RoomFirework::describe(TypeBuilder<RoomFirework>& t) {
  t.inherit<FusedFirework>()
      .field("petasan", &RoomFirework::petasan)
      .field("view", &RoomFirework::view)
      .remoteCall("PhotosMenyala", &RoomFirework::PhotosMenyala)
      .fromAnyPlayer()
      .remoteCall("petasanhilang", &RoomFirework::petasanhilang)
      .fromAnyPlayer()
      .routine("waktudestroy", &RoomFirework::waktudestroy);
}

void RoomFirework::onFirstFrame() { view = getComponent<NetworkingView>(); }

void RoomFirework::onParticleHit(SceneObject& emitterObject) { fuse_.sendIgnition(emitterObject); }

// Every call starts one more chain: two crossed ignitions burst twice.
void RoomFirework::PhotosMenyala() { fuse_.light(); }

void RoomFirework::destroypetasan() { fuse_.burnt(); }

Routine RoomFirework::waktudestroy() { return fuse_.askRemoval(removalDelay()); }

// Only the owner may remove a networked object; the service removes it everywhere.
void RoomFirework::petasanhilang() {
  fuse_.remove(petasan, [this] { burstNow(); });
}

}  // namespace fw
