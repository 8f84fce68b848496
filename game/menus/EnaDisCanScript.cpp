#include "game/menus/EnaDisCanScript.h"

namespace fw {

FW_REGISTER_TYPE(EnaDisCanScript);

}  // namespace fw
