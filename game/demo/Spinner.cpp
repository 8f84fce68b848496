/*
 * Scales the turn by frame time: 90 degrees per second over 0.02 s gives 1.8 degrees.
 */
#include "game/demo/Spinner.h"

namespace fw {

void Spinner::describe(TypeBuilder<Spinner>& t) { t.field("degreesPerSecond", &Spinner::degreesPerSecond); }
FW_REGISTER_TYPE(Spinner);

void Spinner::onFrame() { transform().rotate(degreesPerSecond * float(world().time().deltaTime())); }

}  // namespace fw
