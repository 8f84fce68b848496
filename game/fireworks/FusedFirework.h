/*
 * The base of every fused firework (Grenade, GrenadeGas, the rockets and the
 * firecracker chain): the content fields they all have and the FireworkFuse
 * bound to them. A firework derives from it (or from RoomFirework, for one
 * lit and removed through the room) and describes its table with
 * .inherit<FusedFirework>() before its own fields, so the shared fields keep
 * their names in every firework's table.
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class NetworkingView;

class FusedFirework : public Component {
 public:
  float movSpeed = 0;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  // The fuse's sparks, switched on when it is lit.
  Ref<SceneObject> sumbumenyala;

  static void describe(TypeBuilder<FusedFirework>& t);

 protected:
  // `firstStage`: the routine the ignition starts; `view`: the firework's
  // view field, null for a local firework.
  explicit FusedFirework(std::string firstStage, Ref<NetworkingView>* view = nullptr)
      : fuse_(*this, std::move(firstStage), alreadymenyala, sumbumenyala, view) {}

  FireworkFuse fuse_;
};

}  // namespace fw
