/*
 * The sound-device backend, on OpenAL Soft. Each voice is an OpenAL source
 * placed relative to the listener in the direction the layer worked out,
 * with distance attenuation switched off (the layer's own rolloff is in the
 * gain), so the device sounds like the capture. Clips become OpenAL buffers
 * on first use and are kept while a voice or the clip itself lives.
 *
 * OpenAL stays inside this file and its .cpp: nothing else sees its headers.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace fw {

class OpenAlBackend : public AudioBackend {
 public:
  // Opens the named device (empty: the default one); null with `error` set
  // when there is no device to open.
  static std::unique_ptr<OpenAlBackend> open(const std::string& device, std::string& error);
  ~OpenAlBackend() override;

  const char* name() const override { return "OpenAL"; }
  const std::string& deviceName() const;

  VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceMix& mix, double offset) override;
  void update(VoiceId voice, const VoiceMix& mix) override;
  void stop(VoiceId voice) override;
  bool playing(VoiceId voice) const override;
  double time(VoiceId voice) const override;
  void seek(VoiceId voice, double seconds) override;
  void setMasterGain(float gain) override;
  void advance(double seconds) override;

 private:
  struct Device;
  explicit OpenAlBackend(std::unique_ptr<Device> device);
  std::unique_ptr<Device> d_;
};

}  // namespace fw
