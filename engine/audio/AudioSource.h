/*
 * A sound emitter on a scene object: a clip played from the object's
 * position, 2D or 3D, once or in a loop, plus one-shots that overlap
 * whatever is playing.
 *
 *   auto& s = object.addComponent<AudioSource>();
 *   s.clip = world.content().asset<AudioClip>("sounds/fuse_hiss.ogg");
 *   s.loop = true;
 *   s.spatialBlend = 1;                 // fully 3D
 *   s.play();
 *   s.playOneShot(bang, 0.8f);          // overlaps the hiss
 *
 * The fields may be changed at any time; playing sounds follow them (and the
 * object's position) every frame. Switching the component or its object off
 * stops its sounds; with playOnAwake set, switching it on plays the clip.
 * Every sound that starts is written to the event trace as "sound" (clip,
 * position, volume, pitch). The rolloff is explained in Spatial.h. A source
 * is on the effects channel unless it says "channel": "Music"; each
 * channel has its own volume (AudioSystem::setChannelVolume).
 */
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Spatial.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"

namespace fw {

class AudioSystem;

enum class AudioChannel { Effects, Music };

class AudioSource : public Component {
 public:
  Asset<AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed (0.01..4); also changes the duration
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float spatialBlend = 0;  // 0 = 2D, 1 = 3D
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AnimationCurve customRolloffCurve;  // over distance in world units, for Custom
  float spread = 0;                   // degrees
  float dopplerLevel = 1;
  AudioChannel channel = AudioChannel::Effects;

  static void describe(TypeBuilder<AudioSource>& t);

  // Plays `clip` from the start (or from the position set with setTime while
  // stopped), replacing the clip this source was playing. One-shots go on.
  void play();
  // Stops the clip and every one-shot of this source.
  void stop();
  // Plays a clip once, overlapping what is playing; volumeScale multiplies
  // the source's volume (it may exceed 1).
  void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);

  // Whether anything of this source (the clip or a one-shot) is sounding.
  bool isPlaying() const;
  // Seconds into the played clip; setting it while playing jumps there,
  // while stopped it is where the next play() starts.
  double time() const;
  void setTime(double seconds);

  // The rolloff and blend settings as the mixer sees them.
  SpatialSettings spatialSettings() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    VoiceId id = 0;
    float volumeScale = 1;
    bool main = false;
  };
  VoiceId startVoice(const Asset<AudioClip>& c, float volumeScale, bool isMain, double offset);

  std::vector<Voice> voices_;
  double startAt_ = 0;  // where the next play() begins
  bool removeWhenDone_ = false;
  bool listed_ = false;  // in the audio system's list of sounding sources
  Vec3 lastPosition_{0};
  Vec3 velocity_{0};
};

}  // namespace fw
