/*
 * What the four firework sound components share: they watch the particle
 * count of the emitter on their own object and, when particles were born or
 * died since the last frame, play one 3D sound per particle, 0.05 s apart,
 * each held back by the time the sound needs to reach the player at 343
 * units per second (a distant burst is seen first and heard later). After
 * each batch start they ask their force companion, if the object carries
 * one, to push the bodies around.
 *
 * A variant says which changes it reacts to (clipsFor returns its clips, or
 * null for a change it ignores), may add a step after the batch start and
 * names its companion:
 *
 *   class SuaraPetasanPertama : public FireworkParticleSound {
 *     const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange c) const override {
 *       return c == ParticleChange::Born ? &BornSounds : nullptr;
 *     }
 *     void ApplyExplosionForceInArea() override { ... companion ... }
 *   };
 *
 * The sounds go through the world's SoundPlayer; the settings below reach
 * every sound before it plays. Batches and delayed plays are routines of the
 * component, so they are dropped with the effect object.
 */
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/World.h"
#include "packages/soundplayer/SoundHandle.h"

namespace fw {

class ParticleEmitter;

enum class ParticleChange { Born, Died };

class FireworkParticleSound : public Component {
 public:
  // Sound settings, the same for every firework sound.
  static constexpr float kSpeedOfSound = 343;  // units per second
  static constexpr double kSpacing = 0.05;     // seconds between the sounds of one batch
  static constexpr float kInitialVolumeMin = 0.8f;
  static constexpr float kInitialVolumeMax = 1.2f;
  static constexpr float kVolume = 1;
  static constexpr float kPitchMin = 0.8f;
  static constexpr float kPitchMax = 1.2f;
  static constexpr float kMin3DDistance = 20;
  static constexpr float kMax3DDistance = 250;
  static constexpr float kSpatialBlend = 1;
  static constexpr float kSpread = 60;  // degrees
  static constexpr float kDopplerLevel = 0;
  static constexpr float kRolloffMiddle = 0.25f;  // of the way from min to max distance
  static constexpr float kRolloffMiddleValue = 0.35f;
  static constexpr float kRolloffTangentWeight = 0.025f;

  // (min, 1), (min + 0.25 (max - min), 0.35), (max, 0), the middle key smoothed.
  static AnimationCurve rolloffCurve(float minDistance, float maxDistance);

  void onCreate() override;
  void onFirstFrame() override;
  void onFrame() override;

  // The emitter watched; null when the object has none.
  ParticleEmitter* particleSystem() const { return _parentParticleSystem.get(); }

 protected:
  // The clips for a change, or null when this component ignores it.
  virtual const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange change) const = 0;
  // Runs after a batch was started, before the companion is asked.
  virtual void afterBatchStart(ParticleChange) {}
  // Looks up the force companion on the object.
  virtual void findCompanion() = 0;
  virtual void ApplyExplosionForceInArea() = 0;

  // A batch of `amount` sounds of one clip, 0.05 s apart.
  Routine PlaySound(Asset<AudioClip> clip, int amount);
  // Plays one prepared sound after a delay.
  Routine PlaySound(SoundHandle sound, double delayInSeconds);

  Ref<ParticleEmitter> _parentParticleSystem;
  int _currentNumberOfParticles = 0;
  Ref<SceneObject> _playerTransform;  // the listener position for the delay

 private:
  void react(ParticleChange change, int amount);

  bool warnedNoClips_ = false;
};

}  // namespace fw
