#include "game/weapons/Target.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/core/LayerTable.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/player/RandomPlayer.h"
#include "game/weapons/Helpers.h"
#include "game/weapons/PoolSystem.h"
#include "game/weapons/WorldAudioPool.h"

namespace fw {

void Target::describe(TypeBuilder<Target>& t) {
  t.field("health", &Target::health)
      .field("pointValue", &Target::pointValue)
      .field("DestroyedEffect", &Target::DestroyedEffect)
      .field("HitPlayer", &Target::HitPlayer)
      .field("IdleSource", &Target::IdleSource);
}
FW_REGISTER_TYPE(Target);

void Target::onCreate() {
  // Set here too, so that a hit before the first frame counts from full health.
  m_CurrentHealth = health;
  const int layer = world().layers().layer("Target");
  if (layer >= 0) Helpers::RecursiveLayerChange(transform(), layer);
}

void Target::onFirstFrame() {
  if (PoolSystem* pools = PoolSystem::Instance(); pools && DestroyedEffect)
    pools->InitPool(DestroyedEffect, kEffectPoolSize);
  m_CurrentHealth = health;
  if (IdleSource && IdleSource->clip)
    IdleSource->setTime(world().random().range(0.0f, float(IdleSource->clip->length())));
}

void Target::Got(float damage) {
  if (m_Destroyed) return;
  m_CurrentHealth -= damage;
  if (HitPlayer) HitPlayer->PlayRandom();
  if (world().trace().enabled())
    world().trace().emit(
        "target_hit",
        {{"id", object().id()}, {"name", object().name()}, {"damage", damage}, {"health", m_CurrentHealth}});
  if (m_CurrentHealth <= 0) destroyed();
}

void Target::destroyed() {
  const Vec3 p = transform().position();
  if (HitPlayer) {
    if (AudioSource* source = WorldAudioPool::SourceAt(p)) {
      if (const AudioSource* own = HitPlayer->source()) source->pitch = own->pitch;
      if (Asset<AudioClip> clip = HitPlayer->GetRandomClip()) source->playOneShot(clip);
    }
  }
  SceneObject* effect = nullptr;
  PoolSystem* pools = PoolSystem::Instance();
  if (pools && DestroyedEffect) {
    if (auto* emitter = pools->GetInstance<ParticleEmitter>(DestroyedEffect)) {
      emitter->transform().setPosition(p);
      emitter->setTime(0);
      emitter->play();
      effect = &emitter->object();
    }
  }
  m_Destroyed = true;
  if (world().trace().enabled())
    world().trace().emit("target_destroyed", {{"id", object().id()},
                                              {"name", object().name()},
                                              {"position", {p.x, p.y, p.z}},
                                              {"effect", effect ? effect->name() : std::string()}});
  object().setActive(false);
}

}  // namespace fw
