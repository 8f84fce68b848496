/*
 * The pooled 3D sound player: effects prepare a sound from a clip, shape it
 * through its handle and play it, without creating or destroying anything
 * while the game runs. Each world has one (world.system<SoundPlayer>()).
 *
 *   SoundPlayer& sounds = world.system<SoundPlayer>();
 *   sounds.setIgnoreDuplicateSounds(false);     // the same clip may overlap
 *   const int id = sounds.prepareSound(bang, 1.1f, false, &transform());
 *   SoundHandle h = sounds.sound(id);
 *   h.setVolume(1).setMin3DDistance(20).setMax3DDistance(250).setSpatialBlend(1)
 *    .setRolloffMode(AudioRolloffMode::Custom).setCustomRolloffCurve(curve);
 *   h.play();                                   // now or after a delay
 *
 * Players are scene objects with an audio source, kept across scene loads,
 * made as needed up to kMaxPlayers and then reused: a sound that has
 * finished gives its player back at the end of the frame. A prepared sound
 * follows its source transform while that lives; if the transform goes
 * before the sound was played (a delayed play dropped with its effect), or
 * the sound waits unplayed for kUnplayedLifetime seconds, the player goes
 * back too. When every player is busy the oldest sound is cut short.
 *
 * With ignoreDuplicateSounds on (the default), preparing a clip that is
 * already prepared or playing gives that sound's id instead of a new one.
 */
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "packages/soundplayer/SoundHandle.h"

namespace fw {

class AudioSource;
class SceneObject;
class Transform;
class World;

class SoundPlayer : public WorldSystem {
 public:
  static constexpr int kMaxPlayers = 256;
  static constexpr double kUnplayedLifetime = 30;

  explicit SoundPlayer(World& world);
  ~SoundPlayer() override;

  // Returns the sound's id (> 0), or 0 when there is no clip.
  int prepareSound(const Asset<AudioClip>& clip, float volume, bool loop, Transform* sourceTransform);
  // The handle of an id; invalid once the sound is over.
  SoundHandle sound(int id) { return SoundHandle(this, id); }

  void setIgnoreDuplicateSounds(bool ignore) { ignoreDuplicates_ = ignore; }
  bool ignoreDuplicateSounds() const { return ignoreDuplicates_; }
  void stopAll();

  // Players made so far, and those holding a sound now.
  int poolSize() const { return int(slots_.size()); }
  int busyPlayers() const;

  // Before the audio layer's own frame end, so sounds follow their transforms.
  int order() const override { return 50; }
  void endFrame(World& world) override;
  void sceneLoaded(World& world) override;

 private:
  friend class SoundHandle;
  enum class State { Free, Prepared, Playing };
  struct Slot {
    Ref<AudioSource> source;
    Ref<SceneObject> follow;
    bool following = false;  // whether it was given a transform
    State state = State::Free;
    uint32_t generation = 0;
    double preparedAt = 0;
    uint64_t order = 0;  // when it was prepared, for cutting the oldest
  };

  AudioSource* sourceOf(int id) const;
  void played(int id);
  int takeSlot();
  void release(Slot& slot);
  static int idOf(size_t index, uint32_t generation) { return int(generation) * kMaxPlayers + int(index) + 1; }

  World& world_;
  std::vector<Slot> slots_;
  std::vector<int> free_;
  bool ignoreDuplicates_ = true;
  uint64_t prepared_ = 0;
  bool warnedFull_ = false;
};

}  // namespace fw
