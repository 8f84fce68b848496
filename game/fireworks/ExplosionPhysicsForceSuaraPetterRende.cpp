/*
 * Registers the type; the repeat gap is kept by the base class.
 */
#include "game/fireworks/ExplosionPhysicsForceSuaraPetterRende.h"

namespace fw {

FW_REGISTER_TYPE(ExplosionPhysicsForceSuaraPetterRende);

}  // namespace fw
