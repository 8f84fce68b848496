/*
 * Hands the delayed removal to the world on the first frame and keeps no timer.
 */
#include "game/demo/SelfDestruct.h"

namespace fw {

void SelfDestruct::describe(TypeBuilder<SelfDestruct>& t) { t.field("lifetime", &SelfDestruct::lifetime); }
FW_REGISTER_TYPE(SelfDestruct);

void SelfDestruct::onFirstFrame() { world().destroy(object(), lifetime); }

}  // namespace fw
