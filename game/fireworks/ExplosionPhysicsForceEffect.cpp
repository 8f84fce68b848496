/*
 * Registers the type; its reach and strength are constants in the header.
 */
#include "game/fireworks/ExplosionPhysicsForceEffect.h"

namespace fw {

FW_REGISTER_TYPE(ExplosionPhysicsForceEffect);

}  // namespace fw
