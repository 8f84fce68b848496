/*
 * The fuse, the stages and the removal that every fused firework shares
 * (Grenade, GrenadeGas, the rockets and the firecracker chain). Each firework
 * holds one, bound to its own fields, through its base (FusedFirework, or
 * RoomFirework for one of the room) and calls it from its hooks, remote
 * calls and named routines; the names and fields stay the firework's.
 *
 *   class FusedFirework : public Component {
 *     ...
 *     FireworkFuse fuse_{*this, firstStage, alreadymenyala, sumbumenyala, view};
 *   };
 *   void RoomFirework::onParticleHit(SceneObject& e) { fuse_.sendIgnition(e); }
 *   void RoomFirework::PhotosMenyala() { fuse_.light(); }
 *   Routine Grenade::BombTimer() { return fuse_.after(explosionSpeed, [this] { Explode(); }); }
 *   void RoomFirework::destroypetasan() { fuse_.burnt(); }
 *   Routine RoomFirework::waktudestroy() { return fuse_.askRemoval(removalDelay()); }
 *   void RoomFirework::petasanhilang() { fuse_.remove(petasan, [this] { burstNow(); }); }
 *
 * A networked firework is lit through its remote call "PhotosMenyala" and
 * removed by its owner through the networking service; a local one (no view)
 * is lit where the flame touches it and removes itself.
 */
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace fw {

class Collider;
class Component;
class NetworkingView;
class ParticleEmitter;
class SceneObject;
class World;

// The explosion every fused firework shares: the colliders within `radius`
// of `centre` (found first), a local copy of `effect` there (no rotation,
// scale 1), then the explosion force (upward modifier 3) on the rigid body of
// each found collider's own object, once per collider.
void explodeFirework(World& world, Vec3 centre, float radius, float power, const TemplateRef& effect);

class FireworkFuse {
 public:
  // `firstStage` is the routine the ignition starts by name; `lit` and
  // `sparks` are the firework's "already lit" flag and fuse effect; `view`
  // points at its view field, null for a local firework.
  FireworkFuse(Component& firework, std::string firstStage, bool& lit, Ref<SceneObject>& sparks,
               Ref<NetworkingView>* view = nullptr)
      : firework_(firework), firstStage_(std::move(firstStage)), lit_(lit), sparks_(sparks), view_(view) {}
  FireworkFuse(const FireworkFuse&) = delete;
  FireworkFuse& operator=(const FireworkFuse&) = delete;

  // Ignition.
  // Whether particles of this emitter light the fuse: the lighter's flame
  // ("tebakanbakar") on a copy not lit yet.
  bool flameLights(const SceneObject& emitterObject) const;
  // A networked firework's particle hit: the flame sends "PhotosMenyala" to
  // all. The sender runs it at once, so the rest of the burst finds the fuse
  // lit and this peer sends once.
  void sendIgnition(const SceneObject& emitterObject);
  // Lights this copy: starts the first stage, logs `logLine` when given,
  // switches the sparks on. It does not look at the flag: every call starts
  // one more chain.
  void light(std::string_view logLine = {});
  // Whether this firework is lit through the room ("PhotosMenyala" to all)
  // rather than where it is touched.
  bool throughRoom() const { return view_ != nullptr; }
  // Sends "PhotosMenyala" to all, whatever lit it (a networked firework).
  void sendIgnition();
  // The burst, for the trace ("firework_burst"); every firework's burst stage
  // calls it once.
  void traceBurst() const;

  // Reaching the fuse. While the firework is enabled on an active object its
  // fuse is listed with the live ones (LiveFuses), so a lighter in the hand
  // can find the fuse the player looks at; the firework's onEnable and
  // onDisable call these.
  void enlist();
  void delist();
  bool lit() const { return lit_; }
  Component& firework() const { return firework_; }
  // Where the fuse is: its sparks' place, else the firework's.
  Vec3 point() const;

  // Stages.
  // The body of a named stage routine: waits `seconds` of game time, then
  // runs `next`.
  Routine after(double seconds, std::function<void()> next);
  // Pushes the firework's rigid body along its forward axis, as a force
  // during one physics step.
  void push(float strength);
  // The launch stage: sparks off, `trail` on (a firework without one passes
  // null), push, `part` <- the firework's emitter, then the next stage by name.
  void launch(float strength, const Ref<SceneObject>* trail, Ref<ParticleEmitter>& part, const std::string& nextStage);
  // The colliders within `radius` of the firework, for a burst.
  std::vector<Collider*> collidersAround(float radius) const;
  // A local copy of `effect` at the firework, no rotation, scale 1.
  SceneObject& effectCopy(const TemplateRef& effect) const;
  // The explosion force (upward modifier 3) from the firework's position on
  // the body of each collider's own object, once per collider.
  void pushBodies(const std::vector<Collider*>& hits, float radius, float power) const;
  // Whether `object` is named exactly one of `names`.
  static bool namedOneOf(const SceneObject& object, std::span<const std::string_view> names);

  // Removal of a networked firework.
  // This copy has burst: its removal may be carried out; starts "waktudestroy".
  void burnt();
  // The body of "waktudestroy": after `delay` seconds, "petasanhilang" to all.
  Routine askRemoval(double delay);
  // "petasanhilang": the owner removes `petasan` from every peer through the
  // networking service, once its own copy has burst (a peer whose clock runs
  // ahead may ask before that, and every peer should see the burst).
  // On another peer, the owner's call means the object is about to go: a
  // copy whose clock runs behind and that is lit but has not burst yet runs
  // `burstNow` (its last stage) at once, so it still sees the burst.
  void remove(const Ref<SceneObject>& petasan, const std::function<void()>& burstNow = {});

  // Removal of a firework lit where the flame touches it (no remote calls).
  // Every copy removes itself once it has burst. The owner of a networked
  // copy hides its own at once and removes the object from the room
  // kSpentGrace seconds later, so no one who joins later receives a spent
  // firework, and the other peers, whose flame reaches their copy a sync
  // delay later, still see their own burst first.
  void removeSpent();
  static constexpr double kSpentGrace = 0.4;

 private:
  Component& firework_;
  std::string firstStage_;
  bool& lit_;
  Ref<SceneObject>& sparks_;
  Ref<NetworkingView>* view_;
  bool burst_ = false;
  Routine removeFromRoom();
};

}  // namespace fw
