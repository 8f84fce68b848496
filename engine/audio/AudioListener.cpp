/*
 * Keeps the listener registered with the audio system while enabled; disabling copes with a world
 * that has none.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(AudioListener);

void AudioListener::onEnable() { world().system<AudioSystem>().addListener(*this); }

void AudioListener::onDisable() {
  if (AudioSystem* audio = world().findSystem<AudioSystem>()) audio->removeListener(*this);
}

}  // namespace fw
