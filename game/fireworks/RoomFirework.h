/*
 * A fused firework of the room (Grenade, PetasanRoket, PetasanRoketPas,
 * petasanberacap): flame particles of an emitter tagged "tebakanbakar" make
 * the peer they touch send "PhotosMenyala", which lights the fuse on every
 * peer; after its burst each copy starts "waktudestroy", which sends
 * "petasanhilang" after removalDelay() seconds, and the owner removes
 * `petasan` from the room (a lit copy the owner's call reaches before its
 * burst bursts at once). The remote calls, the routine and the fields
 * `petasan` and `view` come with .inherit<RoomFirework>().
 *
 * Needs a NetworkingView on the same object.
 */
#pragma once

#include <string>

#include "game/fireworks/FusedFirework.h"

namespace fw {

class RoomFirework : public FusedFirework {
 public:
  Ref<SceneObject> petasan;
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<RoomFirework>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void petasanhilang();

 protected:
  explicit RoomFirework(std::string firstStage) : FusedFirework(std::move(firstStage), &view) {}

  // This copy has burst: its removal may be carried out.
  void destroypetasan();
  // How long after the burst "petasanhilang" is sent.
  virtual double removalDelay() const { return 0.1; }
  // The firework's burst, for a copy whose stages lag behind the owner's:
  // when the owner's "petasanhilang" reaches it lit but not yet burst, its
  // waiting stage is stopped and it bursts at once.
  virtual void burstNow() = 0;

 private:
  void PhotosMenyala();
  Routine waktudestroy();
};

}  // namespace fw
