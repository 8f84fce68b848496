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

  // Lit by a burning fuse wire that reaches it. `decides`: this peer decides
  // the room's ignitions (the wire's owner): a firework lit through the room
  // is lit by its own "PhotosMenyala" from that peer alone, a local one on
  // every peer the wire reaches. A copy already lit stays as it is.
  void catchFire(bool decides);

  // Lists the fuse with the live ones while enabled (LiveFuses); a firework
  // that overrides these calls them.
  void onEnable() override;
  void onDisable() override;

 protected:
  // `firstStage`: the routine the ignition starts; `view`: the firework's
  // view field, null for a local firework.
  explicit FusedFirework(std::string firstStage, Ref<NetworkingView>* view = nullptr)
      : fuse_(*this, std::move(firstStage), alreadymenyala, sumbumenyala, view) {}

  // Lights this copy where it is, as the flame lights a local firework.
  virtual void lightHere() { fuse_.light(); }

  FireworkFuse fuse_;
};

}  // namespace fw
