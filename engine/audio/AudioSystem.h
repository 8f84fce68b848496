/*
 * The world's audio: picks a backend when it is made, keeps the sounding
 * sources' voices in step with their fields and positions every frame, and
 * hears the world from the active listener.
 *
 * Backends, chosen once per world:
 *   launch option audio-capture=FILE   mix everything into FILE (WAV, 48 kHz
 *                                      stereo), following the game's clock
 *   headless, no capture               null (no sound, clocks run)
 *   otherwise                          the sound device (launch option
 *                                      audio-device=NAME picks one); when
 *                                      there is none: one warning, then null
 *
 *   world.system<AudioSystem>();       // made on first use (sources and
 *                                      // listeners do it themselves)
 *   playClipAtPoint(boom, {0, 2, 30}, 1.0f);
 *
 * The capture file's time is the world's unscaled time: a sound started in a
 * frame at time t sits at t in the file.
 */
#pragma once

#include <array>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Spatial.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class AudioListener;
class AudioSource;
enum class AudioChannel;  // AudioSource.h
class World;

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // "OpenAL", "capture" or "null".
  const char* backendName() const { return backend_->name(); }
  AudioBackend& backend() { return *backend_; }

  // Plays `clip` once at `position` (fully 3D) through a temporary object
  // that removes itself when the sound ends; volume scales the clip's level.
  AudioSource& playClipAtPoint(const Asset<AudioClip>& clip, Vec3 position, float volume = 1);

  // The listener the world is heard from: the first one switched on.
  AudioListener* activeListener() const;
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  // Scales every source of the channel (0..1), sounds already playing too.
  void setChannelVolume(AudioChannel channel, float volume);
  float channelVolume(AudioChannel channel) const { return channelVolumes_[size_t(channel)]; }
  // Sources with a sound going.
  size_t soundingSources() const { return sounding_.size(); }

  int order() const override { return 100; }
  void input(World& world) override;
  void endFrame(World& world) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void addListener(AudioListener& l);
  void removeListener(AudioListener& l);
  void sounding(AudioSource& s);
  VoiceMix mixFor(const AudioSource& s, float volumeScale, bool loop) const;
  const ListenerPose* listenerPose() const { return hasListener_ ? &pose_ : nullptr; }
  void refreshListener(double dt);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<Ref<AudioSource>> sounding_;
  ListenerPose pose_;
  bool hasListener_ = false;
  bool warnedListeners_ = false;
  float masterVolume_ = 1;
  std::array<float, 2> channelVolumes_{1, 1};
};

// Into the current world.
void playClipAtPoint(const Asset<AudioClip>& clip, Vec3 position, float volume = 1);

}  // namespace fw
