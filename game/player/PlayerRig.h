/*
 * Points the scene's pick-up items at this player's rig: on the copy owned
 * by this peer, every PickUpController and PickUpControllerGas gets this
 * player as `player`, the head camera as `fpsCam`, the hand slot as
 * `gunContainer` and the arm solver as `HandScript`. Items already in the
 * scene are wired on the first frame; items that appear later are picked up
 * by a look every half second (code that creates items calls
 * wireItemsIfMine at once, so they know the rig on their first frame). Other players' copies wire nothing, so items
 * always follow the local player.
 *
 *   {"type": "PlayerRig", "cam": {"object": "Player/Head/Main Camera"},
 *    "hand": {"object": "Player/Head/Main Camera/HandSlot"}, "arm": {"object": "Player/Arm"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class TwoBoneIK;

class PlayerRig : public Component {
 public:
  Ref<SceneObject> cam;
  Ref<SceneObject> hand;
  Ref<TwoBoneIK> arm;

  static void describe(TypeBuilder<PlayerRig>& t);

  // Wires every item not yet pointing at a player; returns how many it wired.
  int wireItems();
  // The same on the copy owned by this peer only; 0 elsewhere.
  int wireItemsIfMine() { return mine() ? wireItems() : 0; }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool mine() const;
  double nextLook_ = 0;
};

}  // namespace fw
