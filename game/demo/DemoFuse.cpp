/*
 * Burns a fuse in a routine started by name and then bursts; both sparks and effect may be left
 * unset.
 */
#include "game/demo/DemoFuse.h"

namespace fw {

void DemoFuse::describe(TypeBuilder<DemoFuse>& t) {
  t.field("fuseTime", &DemoFuse::fuseTime)
      .field("effect", &DemoFuse::effect)
      .field("sparks", &DemoFuse::sparks)
      .routine("Burn", &DemoFuse::Burn);
}
FW_REGISTER_TYPE(DemoFuse);

void DemoFuse::onFirstFrame() { startRoutine("Burn"); }

Routine DemoFuse::Burn() {
  if (sparks) sparks->setActive(true);
  world().log().info("fuse lit on " + object().name());
  co_await waitSeconds(fuseTime);
  world().log().info("bang");
  // The copy comes before the removal because it takes its position from this object's transform.
  if (effect) world().instantiate(effect, transform().position(), identityRotation());
  world().destroy(object());
}

}  // namespace fw
