/*
 * Registers the type; the push itself is inline in the header.
 */
#include "game/fireworks/ExplosionPhysicsForceEffectPertama.h"

namespace fw {

FW_REGISTER_TYPE(ExplosionPhysicsForceEffectPertama);

}  // namespace fw
