/*
 * Registers the CullDistance type, so that scene data can name it.
 */
#include "packages/culling/CullDistance.h"

namespace fw {
FW_REGISTER_TYPE(CullDistance);
}
