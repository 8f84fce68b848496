/*
 * Tracks health apart from the configured value: Got subtracts from the running value, reports the
 * hit and switches the object off once.
 */
#include "game/weapons/Target.h"

#include "engine/core/EventTrace.h"
#include "engine/core/LayerTable.h"
#include "engine/core/World.h"
#include "game/player/RandomPlayer.h"

namespace fw {

namespace {
// Goes down the whole hierarchy, as colliders may sit on children.
void putOnLayer(Transform& t, int layer) {
  t.object().setLayer(layer);
  for (Transform* child : t.children()) putOnLayer(*child, layer);
}
}  // namespace

void Target::describe(TypeBuilder<Target>& t) {
  t.field("health", &Target::health).field("pointValue", &Target::pointValue).field("HitPlayer", &Target::HitPlayer);
}
FW_REGISTER_TYPE(Target);

void Target::onCreate() {
  m_CurrentHealth = health;
  const int layer = world().layers().layer("Target");
  if (layer >= 0) putOnLayer(transform(), layer);
}

// Reads `health` again, so a value changed between creation and the first frame counts.
void Target::onFirstFrame() { m_CurrentHealth = health; }

void Target::Got(float damage) {
  if (m_Destroyed) return;
  m_CurrentHealth -= damage;
  if (HitPlayer) HitPlayer->PlayRandom();
  if (world().trace().enabled())
    world().trace().emit(
        "target_hit",
        {{"id", object().id()}, {"name", object().name()}, {"damage", damage}, {"health", m_CurrentHealth}});
  // With health 5 and damage 2 the value runs 3, 1, -1, so the third hit ends it.
  if (m_CurrentHealth > 0) return;
  m_Destroyed = true;
  object().setActive(false);
}

}  // namespace fw
