/*
 * A shootable object with health: hit-scan shots and projectile bursts call
 * Got(damage). Each hit plays a sound from HitPlayer (when set); when the
 * health is used up the target plays one of HitPlayer's clips from a world
 * sound source where it stood, shows DestroyedEffect there (a pool of 16),
 * counts as destroyed and switches itself off for good. Hits that arrive
 * after that (several in one frame, or one burst reaching several of its
 * colliders) do nothing more. On creation it puts itself and everything
 * under it on the "Target" layer, where bursts look for targets. IdleSource,
 * a looping sound, starts at a random point of its clip so that several
 * targets do not hum in step.
 *
 *   {"type": "Target", "health": 5, "HitPlayer": {"object": "Target"},
 *    "DestroyedEffect": "TargetShatter", "IdleSource": {"object": "Target/Hum"}}
 *   if (auto* t = hitObject.getComponent<Target>()) t->Got(damage);
 *
 * Each hit writes a `target_hit` line to the event trace, the destruction a
 * `target_destroyed` line.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"

namespace fw {

class AudioSource;
class RandomPlayer;

class Target : public Component {
 public:
  static constexpr int kEffectPoolSize = 16;

  float health = 5;
  int pointValue = 0;  // not consulted
  TemplateRef DestroyedEffect;
  Ref<RandomPlayer> HitPlayer;
  Ref<AudioSource> IdleSource;

  static void describe(TypeBuilder<Target>& t);

  bool Destroyed() const { return m_Destroyed; }
  float currentHealth() const { return m_CurrentHealth; }

  void onCreate() override;
  void onFirstFrame() override;

  void Got(float damage);

 private:
  void destroyed();

  bool m_Destroyed = false;
  float m_CurrentHealth = 5;
};

}  // namespace fw
