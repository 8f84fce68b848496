/*
 * A networked rocket that burns in two stages. Flame particles of an emitter
 * tagged "tebakanbakar" send "PhotosMenyala" to every peer; each peer then
 * runs the stages on its own copy:
 *   BombTimerpertama  fuse (`explosionpertama` s), sparks on
 *   Explodepertama    sparks off, smoke trail on, launch along forward
 *   BombTimerkedua    flight (`explosionkedua` s)
 *   Explodekedua      burst: a local copy of `explosionVFX`, explosion force
 *                     on every body in `radius`; then "waktudestroy" (0.1 s)
 *                     sends "petasanhilang" and the owner removes the rocket.
 * Copies of the known burst templates are removed `explosionketiga` seconds
 * after the burst; any other effect stays.
 *
 * The rocket's object needs a networking view, a rigid body and a collider
 * that particles hit.
 */
#pragma once

#include "engine/core/World.h"

#include <string_view>
#include <vector>

namespace fw {

class Collider;
class NetworkingView;
class ParticleEmitter;

class PetasanRoket : public Component {
 public:
  Ref<SceneObject> petasan;
  float movSpeed = 0;
  float explosionpertama = 0;
  float explosionkedua = 0;
  float explosionketiga = 0;
  Ref<ParticleEmitter> part;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  Ref<NetworkingView> view;
  TemplateRef explosionVFX;
  Ref<SceneObject> sumbumenyala;
  Ref<SceneObject> asaptrail;

  static void describe(TypeBuilder<PetasanRoket>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void Explodepertama();
  void Explodekedua();
  void petasanhilang();

  // Burst helpers the other staged fireworks share.
  // Pushes the body of each collider's own object, once per collider, with
  // the burst's explosion force (upward modifier 3).
  static void pushBodies(const std::vector<Collider*>& hits, Vec3 centre, float radius, float power);
  // Schedules `copy` for removal `delay` seconds on when its name is one of
  // `names` (exact); each matching name schedules it once more.
  static void destroyIfNamed(World& world, SceneObject& copy, const std::vector<std::string_view>& names, double delay);
  // The burst effect copies this rocket removes, in the order they are tried.
  static const std::vector<std::string_view>& burstCopyNames();

 private:
  bool burstHere_ = false;  // this copy has burst (its removal is due)
  void PhotosMenyala();
  void destroypetasan();
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  Routine waktudestroy();
};

}  // namespace fw
