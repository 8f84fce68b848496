/*
 * Registers the type; the header passes its constants to the shared push.
 */
#include "game/fireworks/ExplosionPhysicsForceEffectTerakhir.h"

namespace fw {

FW_REGISTER_TYPE(ExplosionPhysicsForceEffectTerakhir);

}  // namespace fw
