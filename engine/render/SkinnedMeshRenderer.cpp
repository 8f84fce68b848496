/*
 * Registers the component type; drawing and fields come from MeshRenderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace fw {
FW_REGISTER_TYPE(SkinnedMeshRenderer);
}
