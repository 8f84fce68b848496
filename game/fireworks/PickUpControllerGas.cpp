#include "game/fireworks/PickUpControllerGas.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/Grenade.h"
#include "game/fireworks/ItemInView.h"
#include "game/fireworks/RoomItemClaim.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/input/bl_MobileInput.h"
#include "packages/ik/TwoBoneIK.h"
#include "packages/outline/Outline.h"
#include "service/engine/NetworkingView.h"

namespace fw {

namespace {
struct LighterSlot {
  bool full = false;
};
}  // namespace

// The flag lives in the world's state and not in a static variable, so a new world starts with a
// free slot. LighterSlot is local to this file, which keeps it apart from the firecracker's slot.
bool& PickUpControllerGas::slotFull() { return World::current().state<LighterSlot>().full; }

void PickUpControllerGas::describe(TypeBuilder<PickUpControllerGas>& t) {
  t.field("HandScript", &PickUpControllerGas::HandScript)
      .field("gasapiobject", &PickUpControllerGas::gasapiobject)
      .field("outlinescript", &PickUpControllerGas::outlinescript)
      .field("throwScript", &PickUpControllerGas::throwScript)
      .field("gunScript", &PickUpControllerGas::gunScript)
      .field("rb", &PickUpControllerGas::rb)
      .field("coll", &PickUpControllerGas::coll)
      .field("player", &PickUpControllerGas::player)
      .field("Fire", &PickUpControllerGas::Fire)
      .field("gunContainer", &PickUpControllerGas::gunContainer)
      .field("fpsCam", &PickUpControllerGas::fpsCam)
      .field("view", &PickUpControllerGas::view)
      .field("pickUpRange", &PickUpControllerGas::pickUpRange)
      .field("dropForwardForce", &PickUpControllerGas::dropForwardForce)
      .field("dropUpwardForce", &PickUpControllerGas::dropUpwardForce)
      .field("equipped", &PickUpControllerGas::equipped)
      .remoteCall("PickUp", &PickUpControllerGas::PickUp)
      .remoteCall("Drop", &PickUpControllerGas::Drop);
}
FW_REGISTER_TYPE(PickUpControllerGas);

void PickUpControllerGas::onFirstFrame() {
  view = getComponent<NetworkingView>();
  // Called directly and not sent, since each peer's copy runs its own first frame. `view` must be
  // set before it, because Drop asks it for the owner.
  Drop();
}

void PickUpControllerGas::onFrame() {
  // Online the room holds the items nobody has taken; taking one waits for
  // the hand-over, and only its new owner's copy reads the button after it.
  if (claim_.granted(*view) && !equipped && !slotFull()) view->rpc("PickUp");
  if (!equipped) claim_.handBackWhenStill(*view, *rb, world().time().time());
  if (!RoomItemClaim::mayPress(*view)) return;
  const float distance = glm::length(player->transform().position() - transform().position());
  if (!equipped) {
    // As PickUpController: polled in range by the lighter in view alone.
    if (distance <= pickUpRange && isItemInView(*this) && bl_MobileInput::GetButtonDown("Gas") && !slotFull() &&
        claim_.press(*view))
      view->rpc("PickUp");
    if (!equipped) return;
  }
  if (bl_MobileInput::GetButtonDown("Gas")) view->rpc("Drop");
}

void PickUpControllerGas::PickUp() {
  if (view->isMine()) {
    equipped = true;
    slotFull() = true;
    throwScript->setEnabled(true);
    if (gunScript) gunScript->setEnabled(true);
    claim_.pickedUp();
  }
  HandScript->setEnabled(true);
  Transform& t = transform();
  t.setParent(&gunContainer->transform(), true);
  t.setLocalPosition(Vec3(0));
  t.setLocalEulerAngles(Vec3(0));
  t.setLocalScale(Vec3(1));
  rb->setKinematic(true);
  coll->setTrigger(true);
  gasapiobject->setActive(true);
  outlinescript->setEnabled(false);
}

void PickUpControllerGas::Drop() {
  const bool mine = view->isMine();
  if (mine) {
    equipped = false;
    slotFull() = false;
    throwScript->setEnabled(false);
    if (gunScript) gunScript->setEnabled(false);
    claim_.dropped(world().time().time());
  }
  HandScript->setEnabled(false);
  transform().setParent(nullptr, true);
  transform().setLocalScale(Vec3(1));  // its own size, whatever the hand slot's
  rb->setKinematic(false);
  coll->setTrigger(false);
  gasapiobject->setActive(false);
  outlinescript->setEnabled(true);
  // The owner's push comes once the body is dynamic again: a kinematic body
  // ignores impulses.
  if (mine) {
    const Transform& cam = fpsCam->transform();
    rb->addForce(cam.forward() * dropForwardForce, ForceMode::Impulse);
    rb->addForce(cam.up() * dropUpwardForce, ForceMode::Impulse);
    const float r = world().random().range(-1.0f, 1.0f) * 10;
    rb->addTorque(Vec3(r), ForceMode::Force);
  }
}

}  // namespace fw
