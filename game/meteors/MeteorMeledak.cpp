#include "game/meteors/MeteorMeledak.h"

#include "engine/core/World.h"
#include "game/meteors/DelayToko.h"
#include "game/meteors/MeteorShow.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void MeteorMeledak::describe(TypeBuilder<MeteorMeledak>& t) {
  t.field("tampilkancall", &MeteorMeledak::tampilkancall)
      .field("Spawnpoint", &MeteorMeledak::Spawnpoint)
      .field("meteormeledak", &MeteorMeledak::meteormeledak)
      .field("objek", &MeteorMeledak::objek)
      .field("audiometeormeledak", &MeteorMeledak::audiometeormeledak)
      .field("lubangawan", &MeteorMeledak::lubangawan)
      .remoteCall("meteorrpcmenyala", &MeteorMeledak::meteorrpcmenyala);
}
FW_REGISTER_TYPE(MeteorMeledak);

void MeteorMeledak::onFirstFrame() {
  view = getComponent<NetworkingView>();
  if (!alreadylubangmenyala && view && view->isMine()) view->rpc("meteorrpcmenyala");
}

// Every peer runs its own show from the moment the call reaches it.
void MeteorMeledak::meteorrpcmenyala() {
  openSky(world(), lubangawan);
  alreadylubangmenyala = true;
  startRoutine(meteorhancurmain());
}

Routine MeteorMeledak::meteorhancurmain() {
  co_await waitSeconds(kMeteorFall);
  burstMeteor(*this, objek, Spawnpoint, meteormeledak, audiometeormeledak);
  tampilkancall->ShowCanvasCall();
}

}  // namespace fw
