#include "game/menus/GameLinks.h"

namespace fw {

FW_REGISTER_TYPE(GameLinks);

}  // namespace fw
