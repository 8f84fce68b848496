#include "game/fireworks/PickUpController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/Grenade.h"
#include "game/fireworks/HideFireworks.h"
#include "game/fireworks/ItemInView.h"
#include "game/fireworks/RoomItemClaim.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/input/bl_MobileInput.h"
#include "packages/ik/TwoBoneIK.h"
#include "packages/outline/Outline.h"
#include "service/engine/NetworkingView.h"

namespace fw {

namespace {
struct PickUpSlot {
  bool full = false;
};
}  // namespace

bool& PickUpController::slotFull() { return World::current().state<PickUpSlot>().full; }

void PickUpController::describe(TypeBuilder<PickUpController>& t) {
  t.field("HandScript", &PickUpController::HandScript)
      .field("outlinescript", &PickUpController::outlinescript)
      .field("throwScript", &PickUpController::throwScript)
      .field("gunScript", &PickUpController::gunScript)
      .field("rb", &PickUpController::rb)
      .field("coll", &PickUpController::coll)
      .field("player", &PickUpController::player)
      .field("Fire", &PickUpController::Fire)
      .field("gunContainer", &PickUpController::gunContainer)
      .field("fpsCam", &PickUpController::fpsCam)
      .field("view", &PickUpController::view)
      .field("pickUpRange", &PickUpController::pickUpRange)
      .field("dropForwardForce", &PickUpController::dropForwardForce)
      .field("dropUpwardForce", &PickUpController::dropUpwardForce)
      .field("equipped", &PickUpController::equipped)
      .field("StopHidePetasan", &PickUpController::StopHidePetasan)
      .remoteCall("PickUp", &PickUpController::PickUp)
      .remoteCall("Drop", &PickUpController::Drop);
}
FW_REGISTER_TYPE(PickUpController);

void PickUpController::onFirstFrame() {
  view = getComponent<NetworkingView>();
  Drop();
}

void PickUpController::onFrame() {
  // Online the room holds the items nobody has taken; taking one waits for
  // the hand-over, and only its new owner's copy reads the button after it.
  if (claim_.granted(*view) && !equipped && !slotFull()) view->rpc("PickUp");
  if (!equipped) claim_.handBackWhenStill(*view, *rb, world().time().time());
  if (!RoomItemClaim::mayPress(*view)) return;
  const float distance = glm::length(player->transform().position() - transform().position());
  if (!equipped) {
    // In this order: the button is polled only in range and by the item in
    // view alone, and that item uses up the press even when the slot is full.
    if (distance <= pickUpRange && isItemInView(*this) && bl_MobileInput::GetButtonDown("Equip") && !slotFull() &&
        claim_.press(*view))
      view->rpc("PickUp");
    if (!equipped) return;
  }
  if (bl_MobileInput::GetButtonDown("Equip")) view->rpc("Drop");
}

void PickUpController::PickUp() {
  if (view->isMine()) {
    equipped = true;
    slotFull() = true;
    throwScript->setEnabled(true);
    claim_.pickedUp();
  }
  HandScript->setEnabled(true);
  rb->setKinematic(true);
  coll->setTrigger(true);
  Transform& t = transform();
  t.setParent(&gunContainer->transform(), true);
  t.setLocalPosition(Vec3(0));
  t.setLocalEulerAngles(Vec3(0));
  t.setLocalScale(Vec3(1));
  outlinescript->setEnabled(false);
  StopHidePetasan->stopRoutine("petasantimer");
}

void PickUpController::Drop() {
  if (view->isMine()) {
    equipped = false;
    slotFull() = false;
    throwScript->setEnabled(false);
    claim_.dropped(world().time().time());
  }
  HandScript->setEnabled(false);
  // The body turns dynamic before the push: a kinematic body (the item in
  // the hand) ignores impulses, and the item would just fall.
  rb->setKinematic(false);
  coll->setTrigger(false);
  const Transform& cam = fpsCam->transform();
  rb->addForce(cam.forward() * dropForwardForce, ForceMode::Impulse);
  rb->addForce(cam.up() * dropUpwardForce, ForceMode::Impulse);
  const float r = world().random().range(-1.0f, 1.0f) * 10;
  rb->addTorque(Vec3(r), ForceMode::Force);
  transform().setParent(nullptr, true);
  // The hand slot may draw what it holds smaller; out of the hand the item
  // has its own size again.
  transform().setLocalScale(Vec3(1));
  outlinescript->setEnabled(true);
  StopHidePetasan->stopRoutine("petasantimer");
}

}  // namespace fw
