/*
 * Brings a stashed firecracker item back. `Panggil()` (bound to a button)
 * creates two networked calling effects, one at the item (`efekdipetasan`)
 * and one at the call spot (`lokasicall`), then sends "panggilRPC": every
 * peer cancels the item's stash countdowns, switches the item on and moves
 * it to the call spot (its rotation stays).
 *
 * Lives on a networked object (it sends through its networking view); the
 * calling effect template removes itself.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class HideFireworks;
class NetworkingView;

class CallObjek : public Component {
 public:
  Ref<HideFireworks> HidePetasanPanggil;
  Ref<SceneObject> CallPetasan;
  Ref<SceneObject> efekdipetasan;
  Ref<SceneObject> lokasicall;
  TemplateRef efekcall;
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<CallObjek>& t);

  void onFirstFrame() override;
  void Panggil();

 private:
  void panggilRPC();
};

}  // namespace fw
