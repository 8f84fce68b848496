#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fw {

namespace {

// OpenAL Soft mixes 256 sources by default; keep a few for other users of the device.
constexpr size_t kMaxSources = 240;

struct Slot {
  ALuint source = 0;
  // Counts how often the slot has been started, so an id from an earlier use no longer matches.
  uint32_t generation = 0;
  bool used = false;
  // Keeps the clip alive while the source plays, and with it the cached buffer, which is deleted
  // only after its clip has expired.
  std::shared_ptr<const AudioClip> clip;
};

struct CachedBuffer {
  // Weak, so the cache does not keep clips in memory; it only shows whether the clip still exists.
  std::weak_ptr<const AudioClip> clip;
  ALuint buffer = 0;
};

// Our space is left-handed with z forward; OpenAL's listener looks down -z.
void toAl(Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

struct OpenAlBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;
  std::vector<Slot> slots;
  std::unordered_map<const AudioClip*, CachedBuffer> buffers;

  // Sources go before buffers because OpenAL refuses to delete a buffer that is attached to a
  // source. The context is released before it is destroyed, and the device closes last. Both null
  // checks matter when open gives up halfway.
  ~Device() {
    if (context) {
      alcMakeContextCurrent(context);
      for (Slot& s : slots) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
      }
      for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Several worlds may each hold a device: make ours the one AL calls reach.
  void makeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  Slot* find(VoiceId id) {
    // The low half holds the slot's index plus one, the high half its generation: the third slot
    // on its fifth use has the id 5 << 32 | 3. Counting from one leaves 0 free to mean no voice.
    const uint32_t index = uint32_t(id & 0xFFFFFFFFu);
    if (index == 0 || index > slots.size()) return nullptr;
    Slot& s = slots[index - 1];
    return s.used && s.generation == uint32_t(id >> 32) ? &s : nullptr;
  }

  ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      if (!it->second.clip.expired()) return it->second.buffer;
      alDeleteBuffers(1, &it->second.buffer);  // an old clip at the same address
      buffers.erase(it);
    }
    // Samples are clamped before scaling, so 1.5 becomes 32767 instead of overflowing 16 bits.
    // alBufferData copies the data, so this vector may go away afterwards.
    std::vector<int16_t> pcm(clip->samples().size());
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(),
                   [](float s) { return int16_t(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    ALuint buffer = 0;
    // OpenAL holds an error until it is read; clearing it here makes the check below speak for
    // these calls alone.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      // A failure is not cached, so the next start of the clip tries again.
      return 0;
    }
    buffers[clip.get()] = CachedBuffer{clip, buffer};
    return buffer;
  }

  static void apply(ALuint source, const VoiceMix& mix) {
    ALfloat pos[3], vel[3];
    toAl(mix.direction, pos);
    toAl(mix.velocity, vel);
    alSourcef(source, AL_GAIN, std::max(mix.gain, 0.0f));
    alSourcef(source, AL_PITCH, std::clamp(mix.pitch, 0.01f, 4.0f));
    alSourcefv(source, AL_POSITION, pos);
    alSourcefv(source, AL_VELOCITY, vel);
    alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
  }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const std::string& deviceName, std::string& error) {
  auto d = std::make_unique<Device>();
  d->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!d->device) {
    error = deviceName.empty() ? "no sound device could be opened"
                               : "the sound device \"" + deviceName + "\" could not be opened";
    return nullptr;
  }
  // The device's own master-bus limiter, where the implementation has one
  // (the capture path limits in our mixer): many bursts at once never clip.
  const bool limiter = alcIsExtensionPresent(d->device, "ALC_SOFT_output_limiter") == ALC_TRUE;
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  d->context = alcCreateContext(d->device, limiter ? attributes : nullptr);
  if (!d->context || !alcMakeContextCurrent(d->context)) {
    error = "the sound device would not start (" + std::string(alcGetString(d->device, alcGetError(d->device))) + ")";
    return nullptr;
  }
  const ALCchar* name = alcGetString(d->device, ALC_DEVICE_SPECIFIER);
  d->name = name ? name : "";
  // Rolloff is ours: OpenAL only places and pitches.
  alDistanceModel(AL_NONE);
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(d)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : d_(std::move(device)) {}
OpenAlBackend::~OpenAlBackend() = default;

const std::string& OpenAlBackend::deviceName() const { return d_->name; }

VoiceId OpenAlBackend::start(std::shared_ptr<const AudioClip> clip, const VoiceMix& mix, double offset) {
  if (!clip || clip->frames() == 0) return 0;
  d_->makeCurrent();
  const ALuint buffer = d_->bufferFor(clip);
  if (!buffer) return 0;
  size_t index = d_->slots.size();
  // Free slots are reused before a new source is made, so the number of sources only grows to the
  // largest number of voices held at once.
  for (size_t i = 0; i < d_->slots.size(); ++i) {
    if (!d_->slots[i].used) {
      index = i;
      break;
    }
  }
  if (index == d_->slots.size()) {
    // With all 240 slots in use the new sound is refused and the running ones are left alone.
    if (d_->slots.size() >= kMaxSources) return 0;
    Slot s;
    alGetError();
    alGenSources(1, &s.source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Positions count from the listener, so the AL listener itself never has to be moved.
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // OpenAL caps a source's gain at 1 by default, which would flatten one-shots scaled above full
    // volume.
    alSourcef(s.source, AL_MAX_GAIN, 16.0f);
    d_->slots.push_back(std::move(s));
  }
  Slot& s = d_->slots[index];
  s.used = true;
  s.generation += 1;
  s.clip = std::move(clip);
  alSourcei(s.source, AL_BUFFER, ALint(buffer));
  Device::apply(s.source, mix);
  // Set after the buffer is attached, since the offset refers to it, and before playing, so the
  // sound begins there.
  alSourcef(s.source, AL_SEC_OFFSET, float(std::clamp(offset, 0.0, s.clip->length())));
  alSourcePlay(s.source);
  return VoiceId(s.generation) << 32 | (index + 1);
}

void OpenAlBackend::update(VoiceId voice, const VoiceMix& mix) {
  d_->makeCurrent();
  if (Slot* s = d_->find(voice)) Device::apply(s->source, mix);
}

void OpenAlBackend::stop(VoiceId voice) {
  d_->makeCurrent();
  if (Slot* s = d_->find(voice)) {
    // Stopping comes first because OpenAL rejects a buffer change on a playing source.
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    s->used = false;
    s->clip.reset();
  }
}

bool OpenAlBackend::playing(VoiceId voice) const {
  d_->makeCurrent();
  Slot* s = d_->find(voice);
  if (!s) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(s->source, AL_SOURCE_STATE, &state);
  // Asks the source itself, so a finished voice reports false even before advance has taken its
  // slot back.
  return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenAlBackend::time(VoiceId voice) const {
  d_->makeCurrent();
  Slot* s = d_->find(voice);
  if (!s) return 0;
  ALfloat t = 0;
  alGetSourcef(s->source, AL_SEC_OFFSET, &t);
  return t;
}

void OpenAlBackend::seek(VoiceId voice, double seconds) {
  d_->makeCurrent();
  if (Slot* s = d_->find(voice))
    alSourcef(s->source, AL_SEC_OFFSET, float(std::clamp(seconds, 0.0, s->clip->length())));
}

void OpenAlBackend::setMasterGain(float gain) {
  d_->makeCurrent();
  alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

void OpenAlBackend::advance(double) {
  d_->makeCurrent();
  // The device plays on its own; hand finished sources back and drop buffers
  // of clips nobody holds any more.
  for (Slot& s : d_->slots) {
    if (!s.used) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      // Detaching the buffer and letting go of the clip here allows the loop below to delete the
      // buffer in the same call, if nobody else holds the clip.
      alSourcei(s.source, AL_BUFFER, 0);
      s.used = false;
      s.clip.reset();
    }
  }
  for (auto it = d_->buffers.begin(); it != d_->buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = d_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fw
