/*
 * Keeps a pool of audio source objects and lends them to sounds through numbered ids. A slot goes
 * from Free to Prepared in prepareSound(), to Playing in played(), and back to Free in release(),
 * which also raises its generation so that old ids stop matching. endFrame() moves sounds along
 * with their emitters and collects the finished ones.
 */
#include "packages/soundplayer/SoundPlayer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace fw {

namespace {
// Generations wrap before ids would overflow an int.
constexpr uint32_t kGenerations = uint32_t(INT32_MAX / SoundPlayer::kMaxPlayers) - 1;
}  // namespace

SoundPlayer::SoundPlayer(World& world) : world_(world) {
  // With the full capacity reserved and growth capped at the same number, slots_ never reallocates
  // and references to slots stay good.
  slots_.reserve(kMaxPlayers);
  free_.reserve(kMaxPlayers);
}

SoundPlayer::~SoundPlayer() = default;

AudioSource* SoundPlayer::sourceOf(int id) const {
  if (id <= 0) return nullptr;
  // Reverses idOf(): id 515 gives index 514 % 256 = 2 and generation 514 / 256 = 2.
  const size_t index = size_t((id - 1) % kMaxPlayers);
  const uint32_t generation = uint32_t((id - 1) / kMaxPlayers);
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return s.state != State::Free && s.generation == generation ? s.source.get() : nullptr;
}

int SoundPlayer::busyPlayers() const {
  return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state != State::Free; }));
}

// Prefers a freed slot, then grows the pool, then cuts the sound with the lowest order. The slot
// returned is in no list and still marked Free until prepareSound() fills it.
int SoundPlayer::takeSlot() {
  if (!free_.empty()) {
    const int index = free_.back();
    free_.pop_back();
    return index;
  }
  if (slots_.size() < size_t(kMaxPlayers)) {
    slots_.emplace_back();
    return int(slots_.size() - 1);
  }
  // Every player is busy: the oldest sound makes way.
  size_t oldest = 0;
  for (size_t i = 1; i < slots_.size(); ++i) {
    if (slots_[i].order < slots_[oldest].order) oldest = i;
  }
  if (!warnedFull_) {
    warnedFull_ = true;
    world_.log().warning("the sound player has " + std::to_string(kMaxPlayers) +
                         " sounds going; the oldest are cut short to make room");
  }
  release(slots_[oldest]);
  // release() has just pushed this same index; left there, the slot would be handed out twice.
  free_.pop_back();
  return int(oldest);
}

int SoundPlayer::prepareSound(const Asset<AudioClip>& clip, float volume, bool loop, Transform* sourceTransform) {
  if (!clip) return 0;
  if (ignoreDuplicates_) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      if (s.state == State::Free || !s.source || s.source->clip.get() != clip.get()) continue;
      // The existing sound keeps its own volume, loop and emitter; those of this call are not
      // applied. A sound that has ended but is not yet collected does not count as a duplicate.
      if (s.state == State::Prepared || s.source->isPlaying()) return idOf(i, s.generation);
    }
  }
  const int index = takeSlot();
  Slot& slot = slots_[size_t(index)];
  if (!slot.source) {  // new, or its object was destroyed by someone
    SceneObject& object = world_.createObject("Sound Player " + std::to_string(index));
    world_.keepAcrossSceneLoads(object);
    slot.source = &object.addComponent<AudioSource>();
  }
  AudioSource& s = *slot.source;
  // A fresh 3D sound: nothing of the previous user's settings stays.
  s.clip = clip;
  s.volume = volume;
  s.loop = loop;
  s.pitch = 1;
  s.mute = false;
  s.spatialBlend = 1;
  s.minDistance = 1;
  s.maxDistance = 500;
  s.rolloffMode = AudioRolloffMode::Logarithmic;
  s.spread = 0;
  s.dopplerLevel = 1;
  // Remembers that an emitter was given, so a lost one can be told from a sound that never had
  // any.
  slot.following = sourceTransform != nullptr;
  slot.follow = sourceTransform ? &sourceTransform->object() : nullptr;
  if (sourceTransform) s.transform().setPosition(sourceTransform->position());
  slot.state = State::Prepared;
  slot.preparedAt = world_.time().time();
  slot.order = ++prepared_;
  return idOf(size_t(index), slot.generation);
}

void SoundPlayer::played(int id) {
  const size_t index = size_t((id - 1) % kMaxPlayers);
  Slot& slot = slots_[index];
  AudioSource& s = *slot.source;
  // A sound already going is not started twice.
  if (slot.state == State::Playing && s.isPlaying()) return;
  // A delayed play can come after the emitter has moved on since the last endFrame(), so the
  // position is taken afresh.
  if (SceneObject* follow = slot.follow.get()) s.transform().setPosition(follow->transform().position());
  s.play();
  slot.state = State::Playing;
}

void SoundPlayer::release(Slot& slot) {
  if (slot.source) slot.source->stop();
  slot.state = State::Free;
  // Generations stop at 8388605, so the largest id is 8388605 * 256 + 255 + 1 = 2147483136, which
  // still fits an int.
  slot.generation = (slot.generation + 1) % kGenerations;
  slot.follow.reset();
  slot.following = false;
  free_.push_back(int(&slot - slots_.data()));
}

void SoundPlayer::stopAll() {
  for (Slot& s : slots_) {
    if (s.state != State::Free) release(s);
  }
}

void SoundPlayer::endFrame(World& world) {
  const double now = world.time().time();
  for (Slot& slot : slots_) {
    if (slot.state == State::Free) continue;
    if (!slot.source) {
      // The source's object was destroyed from outside; the freed slot gets a new one when
      // prepareSound() next takes it.
      release(slot);
      continue;
    }
    SceneObject* follow = slot.follow.get();
    // An orphaned one-shot that is already playing runs out at its last position; only prepared
    // sounds and loops are ended early.
    const bool orphaned = slot.following && !follow;
    if (follow) slot.source->transform().setPosition(follow->transform().position());
    if (slot.state == State::Prepared) {
      if (orphaned || now - slot.preparedAt > kUnplayedLifetime) release(slot);
    } else if (!slot.source->isPlaying() || (orphaned && slot.source->loop)) {
      // Finished, or a loop whose emitter is gone.
      release(slot);
    }
  }
}

void SoundPlayer::sceneLoaded(World&) {
  // Sounds of the old scene's emitters that never played will not be.
  for (Slot& slot : slots_) {
    if (slot.state == State::Prepared && slot.following && !slot.follow) release(slot);
  }
}

}  // namespace fw
