/*
 * A shootable object with health: hit-scan shots and projectile bursts call
 * Got(damage); each hit plays a sound from HitPlayer (when set), and at zero
 * health or below the target counts as destroyed and switches itself off
 * for good. On creation it puts itself and everything under it on the
 * "Target" layer, where bursts look for targets.
 *
 *   {"type": "Target", "health": 5, "HitPlayer": {"object": "Target"}}
 *   if (auto* t = hitObject.getComponent<Target>()) t->Got(damage);
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class RandomPlayer;

class Target : public Component {
 public:
  float health = 5;
  int pointValue = 0;  // not consulted
  Ref<RandomPlayer> HitPlayer;

  static void describe(TypeBuilder<Target>& t);

  bool Destroyed() const { return m_Destroyed; }
  float currentHealth() const { return m_CurrentHealth; }

  void onCreate() override;
  void onFirstFrame() override;

  void Got(float damage);

 private:
  bool m_Destroyed = false;
  float m_CurrentHealth = 5;
};

}  // namespace fw
