#include "game/fireworks/CallObjek.h"

#include "game/fireworks/HideFireworks.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void CallObjek::describe(TypeBuilder<CallObjek>& t) {
  t.field("HidePetasanPanggil", &CallObjek::HidePetasanPanggil)
      .field("CallPetasan", &CallObjek::CallPetasan)
      .field("efekdipetasan", &CallObjek::efekdipetasan)
      .field("lokasicall", &CallObjek::lokasicall)
      .field("efekcall", &CallObjek::efekcall)
      .field("view", &CallObjek::view)
      .remoteCall("panggilRPC", &CallObjek::panggilRPC)
      .fromAnyPlayer();
}
FW_REGISTER_TYPE(CallObjek);

// Replaces whatever the field held before; Panggil sends through it, so this must have run first.
void CallObjek::onFirstFrame() { view = getComponent<NetworkingView>(); }

// Any peer may call the item back; no ownership test.
void CallObjek::Panggil() {
  // Tested before anything is created, so an unset effect ends the call with nothing sent.
  if (!efekcall) throw MissingReference("CallObjek.efekcall");
  NetworkingService& net = NetworkingService::of(world());
  net.instantiate(efekcall.name(), efekdipetasan->transform().position(), identityRotation());
  net.instantiate(efekcall.name(), lokasicall->transform().position(), identityRotation());
  view->rpc("panggilRPC");
}

void CallObjek::bringBack(SceneObject& item) {
  CallPetasan = &item;
  efekdipetasan = &item;
  HidePetasanPanggil = item.getComponent<HideFireworks>();
  if (callPending_) panggilRPC();
}

void CallObjek::panggilRPC() {
  // Another player may call before the room has told this peer which item
  // it is; the call waits for bringBack().
  callPending_ = !CallPetasan;
  if (callPending_) return;
  if (HidePetasanPanggil) HidePetasanPanggil->stopRoutine("petasantimer");
  CallPetasan->setActive(true);
  CallPetasan->transform().setPosition(lokasicall->transform().position());
}

}  // namespace fw
