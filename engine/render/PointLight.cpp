#include "engine/render/PointLight.h"

namespace fw {
FW_REGISTER_TYPE(PointLight);
}
