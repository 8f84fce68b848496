/*
 * Turns changes in an emitter's particle count into batches of 3D sounds. onFrame compares the
 * count with the one kept from the previous frame and passes the difference to react, which picks
 * a clip, starts the batch routine and then calls the variant's hooks. The batch routine gives
 * each sound its own delay routine, so the spacing and the travel time add up.
 */
#include "game/fireworks/FireworkParticleSound.h"

#include <cstdlib>

#include "engine/audio/Spatial.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "packages/soundplayer/SoundPlayer.h"
#include "service/engine/NetworkingView.h"

namespace fw {

// With the class's distances of 20 and 250 the middle key lies at 20 + 0.25 * 230 = 77.5.
AnimationCurve FireworkParticleSound::rolloffCurve(float minDistance, float maxDistance) {
  AnimationCurve curve({Keyframe{minDistance, 1},
                        Keyframe{minDistance + kRolloffMiddle * (maxDistance - minDistance), kRolloffMiddleValue},
                        Keyframe{maxDistance, 0}});
  curve.smoothTangents(1, kRolloffTangentWeight);
  return curve;
}

void FireworkParticleSound::onCreate() {
  // The listener is fixed for the effect's life: effects are short. Every
  // player's copy carries the tag; the delay is heard by this peer's own.
  _playerTransform = nullptr;
  for (SceneObject* o : world().findAllWithTag("Player")) {
    const NetworkingView* view = o->getComponent<NetworkingView>();
    // A player without a view, or one owned by this peer, ends the search; otherwise the first
    // tagged player stays as the fallback.
    if (!view || view->isMine()) {
      _playerTransform = o;
      break;
    }
    if (!_playerTransform) _playerTransform = o;
  }
}

void FireworkParticleSound::onFirstFrame() {
  _parentParticleSystem = object().getComponent<ParticleEmitter>();
  if (!_parentParticleSystem) world().log().error("Missing ParticleSystem!");
  // Bursts play one clip many times over; the player must not merge them.
  world().system<SoundPlayer>().setIgnoreDuplicateSounds(false);
  findCompanion();
}

void FireworkParticleSound::onFrame() {
  if (!_parentParticleSystem) return;  // no emitter: silent
  const int count = _parentParticleSystem->count();
  // Only the net change counts: from 10 particles, 3 deaths and 5 births within one frame give 12,
  // which is reported as 2 born. The stored count starts at 0, so particles already alive at the
  // first check count as born.
  const int amount = std::abs(_currentNumberOfParticles - count);
  if (count < _currentNumberOfParticles) {
    react(ParticleChange::Died, amount);
  } else if (_currentNumberOfParticles < count) {
    react(ParticleChange::Born, amount);
  }
  _currentNumberOfParticles = _parentParticleSystem->count();
}

void FireworkParticleSound::react(ParticleChange change, int amount) {
  const std::vector<Asset<AudioClip>>* clips = clipsFor(change);
  // Null means the change is ignored and the companion is not asked; an empty list still reaches
  // it below.
  if (!clips) return;
  if (clips->empty()) {
    // Nothing to pick from: stay quiet but keep pushing and counting.
    if (!warnedNoClips_) {
      world().log().warning("\"" + object().name() + "\" has no " + (change == ParticleChange::Born ? "born" : "die") +
                            " sounds to play");
      warnedNoClips_ = true;
    }
  } else {
    const Asset<AudioClip>& clip = (*clips)[size_t(world().random().range(0, int(clips->size())))];
    startRoutine(PlaySound(clip, amount), "PlaySound");
  }
  afterBatchStart(change);
  ApplyExplosionForceInArea();
}

// The delay is measured once per batch: at 686 units it is 2 s, so the third sound, prepared 0.1 s
// into the batch, plays after about 2.1 s.
Routine FireworkParticleSound::PlaySound(Asset<AudioClip> clip, int amount) {
  // Without a player in the scene there is no distance to wait for.
  const double delay = _playerTransform
                           ? double(glm::distance(transform().position(), _playerTransform->transform().position())) /
                                 double(kSpeedOfSound)
                           : 0.0;
  SoundPlayer& sounds = world().system<SoundPlayer>();
  for (int i = 0; i < amount; ++i) {
    Random& random = world().random();
    const int id = sounds.prepareSound(clip, random.range(kInitialVolumeMin, kInitialVolumeMax), false, &transform());
    SoundHandle sound = sounds.sound(id);
    sound.setVolume(kVolume)
        .setMin3DDistance(kMin3DDistance)
        .setMax3DDistance(kMax3DDistance)
        .setSpatialBlend(kSpatialBlend)
        .setSpread(kSpread)
        .setDopplerLevel(kDopplerLevel)
        .setPitch(random.range(kPitchMin, kPitchMax))
        .setRolloffMode(AudioRolloffMode::Custom);
    // The distances are read back from the sound, so this must follow the setters above.
    sound.setCustomRolloffCurve(rolloffCurve(sound.min3DDistance(), sound.max3DDistance()));
    // Awaiting the delay here instead would add it to the gap between sounds.
    startRoutine(PlaySound(sound, delay), "PlaySound");
    co_await waitSeconds(kSpacing);
  }
}

Routine FireworkParticleSound::PlaySound(SoundHandle sound, double delayInSeconds) {
  co_await waitSeconds(delayInSeconds);
  sound.play();
}

}  // namespace fw
