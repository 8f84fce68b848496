/*
 * Brings a stashed firecracker item back. `Panggil()` (bound to a button)
 * creates two networked calling effects, one at the item (`efekdipetasan`)
 * and one at the call spot (`lokasicall`), then sends "panggilRPC": every
 * peer cancels the item's stash countdowns, switches the item on and moves
 * it to the call spot (its rotation stays).
 *
 * Lives on a networked object (it sends through its networking view); the
 * calling effect template removes itself.
 *
 * Where the item is only known once the room says which it is (a player
 * who has just joined), bringBack() names it; a "panggilRPC" that arrives
 * before that is kept and carried out then, not lost.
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
  // The item the recall brings back from now on (with its stash, if any).
  void bringBack(SceneObject& item);

 private:
  void panggilRPC();

  bool callPending_ = false;  // called before this peer knew the item
};

}  // namespace fw
