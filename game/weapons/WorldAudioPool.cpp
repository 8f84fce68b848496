#include "game/weapons/WorldAudioPool.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/weapons/PoolSystem.h"

namespace fw {

namespace {
struct WorldAudioPoolState {
  Ref<WorldAudioPool> instance;
};
}  // namespace

FW_REGISTER_TYPE(WorldAudioPool);

// This reads World::current() while onCreate writes to its own world(), so that world must be
// current.
WorldAudioPool* WorldAudioPool::s_Instance() { return World::current().state<WorldAudioPoolState>().instance.get(); }

void WorldAudioPool::onCreate() { world().state<WorldAudioPoolState>().instance = this; }

void WorldAudioPool::onFirstFrame() { Init(); }

void WorldAudioPool::Init() {
  WorldAudioPool* self = s_Instance();
  PoolSystem* pools = PoolSystem::Instance();
  if (!self || !pools) return;
  pools->InitPool(self->WorldSFXSourceTemplate, kPoolSize);
}

AudioSource* WorldAudioPool::GetWorldSFXSource() {
  WorldAudioPool* self = s_Instance();
  PoolSystem* pools = PoolSystem::Instance();
  if (!self || !pools || !self->WorldSFXSourceTemplate) return nullptr;
  return pools->GetInstance<AudioSource>(self->WorldSFXSourceTemplate);
}

AudioSource* WorldAudioPool::SourceAt(Vec3 p) {
  AudioSource* source = GetWorldSFXSource();
  if (source) source->transform().setPosition(p);
  return source;
}

}  // namespace fw
