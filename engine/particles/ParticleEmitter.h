/*
 * A particle emitter: the component behind every spark, flame, smoke trail
 * and firework burst. Its fields say how particles are born (rate over time
 * or distance, bursts, a shape, random start values), how they move (speed,
 * gravity, damping, world or local space), how they look over their life
 * (colour gradient, size curve), what happens at birth and death
 * (sub-emitters), whether they hit colliders, and what the emitter does to
 * its object when it has finished (nothing, switch it off, destroy it).
 *
 * The world's ParticleSystem simulates every enabled emitter on an active
 * object once a frame, after the timed routines; counts read in onFrame are
 * those of the previous frame's simulation.
 *
 *   // content: {"type": "ParticleEmitter", "looping": false, "duration": 1,
 *   //           "rateOverTime": 0, "bursts": [{"time": 0, "count": 80}],
 *   //           "shape": {"type": "Sphere", "radius": 0.2}, "stopAction": "Destroy"}
 *   auto* e = object.getComponent<ParticleEmitter>();
 *   e->setTime(0);  e->play();            // rewind and start again
 *   int alive = e->count();
 *
 * A cycle lasts `duration` seconds after `startDelay`; a looping emitter
 * starts another, a one-shot one stops emitting and counts as playing until
 * its last particle has died. Changing maxParticles or the sub-emitter list
 * while particles live drops them.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/particles/EmitterShape.h"
#include "engine/particles/Gradient.h"
#include "engine/particles/MinMaxValue.h"
#include "engine/particles/ParticleBuffer.h"
#include "engine/particles/ParticleBurst.h"
#include "engine/particles/ParticleCollisionModule.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/SubEmitter.h"

namespace fw {

class ParticleSystem;

enum class SimulationSpace { Local, World };
enum class EmitterStopAction { None, Deactivate, Destroy };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };
// Sparks and flames add light; smoke covers what is behind it.
enum class ParticleBlending { Additive, Alpha };

class ParticleEmitter : public Component {
 public:
  // --- Timing ---
  float duration = 5;
  bool looping = true;
  bool playOnCreation = true;  // also when its object is switched on again
  MinMaxFloat startDelay{0};

  // --- Birth ---
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per metre the emitter moves
  std::vector<ParticleBurst> bursts;
  EmitterShape shape;
  MinMaxFloat startLifetime{5};
  MinMaxFloat startSpeed{5};
  MinMaxFloat startSize{1};
  MinMaxFloat startRotation{0};  // degrees
  MinMaxFloat rotationSpeed{0};  // degrees per second
  MinMaxColor startColor;
  int maxParticles = 1000;
  // 0: drawn from the world's generator when created; otherwise every play
  // replays the same particles.
  int randomSeed = 0;

  // --- Motion and look ---
  float gravityModifier = 0;  // times 9.81 m/s² downward
  float damping = 0;          // velocity loss per second (exponential)
  SimulationSpace simulationSpace = SimulationSpace::Local;
  Gradient colorOverLifetime;  // no keys: start colour throughout
  ParticleBlending blend = ParticleBlending::Additive;
  // Alpha (smoke) particles only: shown by the scene's light (the ambient
  // and the point lights near each, such as a burst's glow) instead of in
  // their own colour alone.
  bool lit = false;
  AnimationCurve sizeOverLifetime;  // no keys: start size throughout

  // --- Events ---
  std::vector<SubEmitter> subEmitters;
  EmitterStopAction stopAction = EmitterStopAction::None;
  ParticleCollisionModule collision;

  static void describe(TypeBuilder<ParticleEmitter>& t);

  // --- Control ---
  // Starts a cycle from time 0 (after the start delay); nothing when playing.
  void play();
  void stop(StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes every particle at once (also those of its sub-emitters); no
  // death events.
  void clear();
  // Adds n particles now, as if born this moment.
  void emit(int n);

  int count() const { return int(buffer_.size()); }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Seconds into the current cycle. Writing it moves the cycle there (bursts
  // before it count as fired); writing 0 while playing restarts the cycle.
  float time() const { return float(time_); }
  void setTime(float seconds);

  // Layers the collision module tests; by default from collision.collidesWith.
  uint32_t collisionMask();
  void setCollisionMask(uint32_t mask);

  // --- For renderers and tools ---
  const ParticleBuffer& particles() const { return buffer_; }
  // Particles of this emitter and of its sub-emitters.
  int countWithSubEmitters() const;
  // Positions in world space whatever the simulation space (a local
  // emitter's are transformed into `out`, which is resized to fit).
  std::span<const Vec3> worldPositions(std::vector<Vec3>& out) const;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class ParticleSystem;

  void configure(const ParticleSystem& system);
  void update(ParticleSystem& system, float dt);
  void advanceTimeline(ParticleSystem& system, double dt);
  // Adds one particle; `origin` (world) replaces the emitter's position,
  // `tint` scales its start colour.
  bool spawn(ParticleSystem& system, const Vec3* origin, Vec3 inheritedVelocity, float age, int depth,
             const Color& tint = Color::white());
  void emitFrom(ParticleSystem& system, Vec3 origin, Vec3 inheritedVelocity, int n, int depth, const Color& tint);
  // Fires the bursts due before `to` (at it, too, when the cycle ends there).
  void fireBursts(ParticleSystem& system, double to, bool includeEnd);
  void resetCycle();
  bool finished() const;
  Vec3 toWorldPoint(Vec3 p) const;
  Vec3 toWorldVector(Vec3 v) const;

  ParticleBuffer buffer_;
  ParticleRandom rng_;
  uint64_t seed_ = 1;
  bool playing_ = false;
  bool emitting_ = false;
  bool stopActionArmed_ = false;
  // The cycle runs on doubles so a thousand frames of 1/60 s land on its end.
  double time_ = 0;
  double delayLeft_ = 0;
  double rateDue_ = 0;
  double distanceDue_ = 0;
  Vec3 lastPosition_{0};
  bool hasLastPosition_ = false;
  std::vector<int> burstFired_;  // cycles fired this loop, per burst
  size_t collisionCursor_ = 0;
  bool maskResolved_ = false;
  uint32_t mask_ = ~0u;
  Mat4 localToWorld_{1};
  Mat4 worldToLocal_{1};
  Quat rotation_ = identityRotation();
};

}  // namespace fw
