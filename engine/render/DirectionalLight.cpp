/*
 * Registers the light's type; its fields are plain data.
 */
#include "engine/render/DirectionalLight.h"

namespace fw {
FW_REGISTER_TYPE(DirectionalLight);
}
