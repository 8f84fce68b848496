// Pick-up and drop of items and the lighter across peers.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/fireworks/ThrowGrenade.h"
#include "packages/ik/TwoBoneIK.h"
#include "packages/outline/Outline.h"
#include "tests/fireworks_throw/ItemPeers.h"

namespace fw {

// Plays pick-up and drop with the on-screen buttons and compares the copies that the peers of a
// room hold. A test places items through their owner, taps a button, steps long enough for the
// calls to reach the others, then reads each copy. Whether an item is equipped is known on its
// owner's controller alone, while its parent, physics flags and outline are expected to change on
// the others too. The slot flag is static to its controller type and read inside a peer's world
// scope, so that scope has to be entered first.
FW_REGISTER_TYPE(WireToRig);

namespace {

// Compares by component within 0.001; the text names the peer whose copy is off.
void expectNear(Vec3 a, Vec3 b, const std::string& where) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << where;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << where;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << where;
}

class PickUpPeers : public ItemPeers {};

// The items lie mirrored at x = -0.8 and 0.8, so the test does not assume which is taken and works
// out the held one from the result.
TEST_F(PickUpPeers, OnePressWithTwoItemsInRangeTakesOneIntoEveryPeersHand) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto first = place(a, "Item", {-0.8f, 0, 0.5f});
  const auto second = place(a, "Item", {0.8f, 0, 0.5f});
  {
    World::Scope s(*a.world);
    EXPECT_FALSE(PickUpController::slotFull());  // every item starts dropped
  }
  tap(a, "Equip");
  const bool firstTaken = controller<PickUpController>(a, first).equipped;
  const bool secondTaken = controller<PickUpController>(a, second).equipped;
  // Unequal flags mean exactly one was taken: both or neither would make them equal.
  EXPECT_NE(firstTaken, secondTaken);
  const auto held = firstTaken ? first : second;
  step(0.3);  // the frame of the pick-up did not drop it, nor did later ones
  EXPECT_TRUE(controller<PickUpController>(a, held).equipped);
  {
    World::Scope s(*a.world);
    EXPECT_TRUE(PickUpController::slotFull());
  }
  for (Peer* p : {&a, &b}) {
    SceneObject& item = copy(*p, held);
    const std::string where = p->world->options().name;
    // Compared with this peer's own hand, since each world has its own rig and its own copy of the
    // item.
    EXPECT_EQ(item.transform().parent(), &p->find("Hand")->transform()) << where;
    expectNear(item.transform().localPosition(), Vec3(0), where);
    EXPECT_TRUE(item.getComponent<RigidBody>()->isKinematic()) << where;
    EXPECT_TRUE(item.getComponent<Collider>()->isTrigger()) << where;
    EXPECT_FALSE(item.getComponent<Outline>()->enabled()) << where;
    EXPECT_TRUE(item.getComponent<TwoBoneIK>()->enabled()) << where;
    // The throw component runs only in the owner's hand.
    EXPECT_EQ(item.getComponent<ThrowGrenade>()->enabled(), p == &a) << where;
    SceneObject& other = copy(*p, held == first ? second : first);
    EXPECT_EQ(other.transform().parent(), nullptr) << where;
    EXPECT_TRUE(other.getComponent<Outline>()->enabled()) << where;
  }
  EXPECT_FALSE(controller<PickUpController>(b, held).equipped);  // kept on the owner only
}

// The two kinds differ after a drop: the item gets its launch speed on both peers, the lighter on
// its owner alone.
TEST_F(PickUpPeers, DroppedItemIsThrownOnEveryPeerTheLighterOnlyOnItsOwners) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto item = place(a, "Item", {-0.8f, 0, 0.5f});
  const auto lighter = place(a, "Lighter", {0.8f, 0, 0.5f});
  tap(a, "Equip");
  tap(a, "Gas");  // both at once: separate buttons and slots
  step(0.2);
  ASSERT_TRUE(controller<PickUpController>(a, item).equipped);
  ASSERT_TRUE(controller<PickUpControllerGas>(a, lighter).equipped);
  // The path is searched from the hand, so finding it also shows that the lighter hangs there.
  for (Peer* p : {&a, &b})
    EXPECT_TRUE(p->find("Hand")->transform().find("Lighter(Clone)/Flame")) << p->world->options().name;
  for (Peer* p : {&a, &b}) EXPECT_TRUE(copy(*p, lighter).transform().find("Flame")->object().activeSelf());

  // The lighter's throw component has nothing to throw.
  a.press("Fire");
  step(0.3);
  a.release("Fire");
  EXPECT_EQ(a.effects(), 1);  // the item's one throw
  EXPECT_EQ(a.errors(), 0);
  tap(a, "Equip");
  step(0.2);
  // The camera looks along +z: forward 4 and up 2 with mass 1.
  for (Peer* p : {&a, &b}) {
    const std::string where = p->world->options().name;
    SceneObject& dropped = copy(*p, item);
    EXPECT_EQ(dropped.transform().parent(), nullptr) << where;
    EXPECT_FALSE(dropped.getComponent<RigidBody>()->isKinematic()) << where;
    EXPECT_FALSE(dropped.getComponent<Collider>()->isTrigger()) << where;
    EXPECT_TRUE(dropped.getComponent<Outline>()->enabled()) << where;
    // Read 0.2 s after the drop within 0.001, so this holds only while gravity and drag leave the
    // item's speed alone.
    expectNear(dropped.getComponent<RigidBody>()->velocity(), {0, 2, 4}, where);
  }
  step(0.3);  // out of the lighter's way
  tap(a, "Gas");
  step(0.2);
  for (Peer* p : {&a, &b}) {
    const std::string where = p->world->options().name;
    SceneObject& gas = copy(*p, lighter);
    EXPECT_EQ(gas.transform().parent(), nullptr) << where;
    EXPECT_FALSE(gas.transform().find("Flame")->object().activeSelf()) << where;
    EXPECT_FALSE(gas.getComponent<RigidBody>()->isKinematic()) << where;
    // Bob's lighter is a free body again but got no push: (0, 2, 4) for Ann, zero for Bob.
    expectNear(gas.getComponent<RigidBody>()->velocity(), p == &a ? Vec3(0, 2, 4) : Vec3(0), where);
  }
  World::Scope s(*a.world);
  EXPECT_FALSE(PickUpController::slotFull());
  EXPECT_FALSE(PickUpControllerGas::slotFull());
}

TEST_F(PickUpPeers, OnlyTheOwnerPicksUpAndOnlyInRange) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto near = place(a, "Item", {0, 0, 1});
  const auto far = place(a, "Item", {0, 0, 4});
  tap(b, "Equip");  // Bob's copy is not his
  step(0.2);
  for (Peer* p : {&a, &b}) EXPECT_EQ(copy(*p, near).transform().parent(), nullptr);
  // Out of range the press is not even polled: it waits for a taker.
  {
    World::Scope s(*a.world);
    // Moved from 1 to 6 away; with the other at 4, no item is left in reach to read the button.
    copy(a, near).transform().setPosition({0, 0, 6});
  }
  a.press("Equip");
  frames(3);
  // Reading a press uses it up, so a click still standing after three frames shows that no item
  // asked for it.
  EXPECT_EQ(a.button("Equip")->buttonState(), bl_MobileButton::ButtonState::Click);
  EXPECT_FALSE(controller<PickUpController>(a, far).equipped);
  a.release("Equip");
}

// The flag is shared by the items and does not count them, so a new item's first drop clears it
// for the one in the hand too. A clear flag therefore does not prove an empty hand; the item's own
// equipped flag does.
TEST_F(PickUpPeers, ANewItemsFirstFrameDropClearsTheSlotFlagWhileAnotherIsHeld) {
  Peer& a = addPeer("Ann", true);
  const auto first = place(a, "Item", {-0.8f, 0, 0.5f});
  tap(a, "Equip");
  ASSERT_TRUE(controller<PickUpController>(a, first).equipped);
  const auto second = place(a, "Item", {0.8f, 0, 0.5f});
  {
    World::Scope s(*a.world);
    EXPECT_FALSE(PickUpController::slotFull());
  }
  EXPECT_TRUE(controller<PickUpController>(a, first).equipped);
  EXPECT_FALSE(controller<PickUpController>(a, second).equipped);
}

// The item on the ground polls before the held one (it was made first): it
// takes the press, its full slot blocks the pick-up, and the held item's
// drop poll finds the press used up, so nothing happens.
TEST_F(PickUpPeers, AFullSlotUsesUpThePressOfAnotherItemInRange) {
  Peer& a = addPeer("Ann", true);
  // Made first so that it polls first, yet placed at z = 4 so that the first tap goes to the other
  // item.
  const auto other = place(a, "Item", {0.8f, 0, 4});  // out of reach for now
  const auto held = place(a, "Item", {-0.8f, 0, 0.5f});
  tap(a, "Equip");
  ASSERT_TRUE(controller<PickUpController>(a, held).equipped);
  {
    World::Scope s(*a.world);
    ASSERT_TRUE(PickUpController::slotFull());
    // Brought into reach only once the slot is full; earlier it would have competed for the first
    // tap.
    copy(a, other).transform().setPosition({0.8f, 0, 0.5f});
  }
  tap(a, "Equip");
  step(0.2);
  EXPECT_TRUE(controller<PickUpController>(a, held).equipped) << "the press dropped the held item";
  EXPECT_EQ(copy(a, held).transform().parent(), &a.find("Hand")->transform());
  EXPECT_FALSE(controller<PickUpController>(a, other).equipped);
  EXPECT_EQ(copy(a, other).transform().parent(), nullptr);
}

// Facing one of two items in reach takes that one, whichever was made first.
struct InViewCase {
  const char* kind;
  const char* button;
  // Sets the order of creation, and with it the order of polling, which must not decide the
  // result.
  bool inViewMadeFirst;
};

// Googletest finds this through the argument's namespace, so it has to stay beside the struct;
// without it, failures would show the case as raw bytes.
void PrintTo(const InViewCase& c, std::ostream* os) {
  *os << c.kind << (c.inViewMadeFirst ? ", in view made first" : ", in view made second");
}

class PickUpInView : public PickUpPeers, public ::testing::WithParamInterface<InViewCase> {};

TEST_P(PickUpInView, ThePressTakesTheItemNearestTheMiddleOfTheView) {
  const InViewCase& c = GetParam();
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  // Both are sqrt(0.25 + 1.44) = 1.3 from the origin, so distance cannot settle the choice and
  // only the view can.
  const Vec3 ahead(0.5f, 0, 1.2f), beside(-0.5f, 0, 1.2f);  // a metre apart, both in reach
  std::uint32_t looked = 0, other = 0;
  if (c.inViewMadeFirst) {
    looked = place(a, c.kind, ahead);
    other = place(a, c.kind, beside);
  } else {
    other = place(a, c.kind, beside);
    looked = place(a, c.kind, ahead);
  }
  {
    World::Scope s(*a.world);
    // The camera is turned before the tap, as the choice is made when the press is handled.
    a.find("Cam")->transform().lookAt(ahead);
  }
  tap(a, c.button);
  step(0.2);
  for (Peer* p : {&a, &b}) {
    const std::string where = p->world->options().name;
    EXPECT_EQ(copy(*p, looked).transform().parent(), &p->find("Hand")->transform()) << where;
    EXPECT_EQ(copy(*p, other).transform().parent(), nullptr) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(BothKindsBothOrders, PickUpInView,
                         ::testing::Values(InViewCase{"Item", "Equip", true}, InViewCase{"Item", "Equip", false},
                                           InViewCase{"Lighter", "Gas", true}, InViewCase{"Lighter", "Gas", false}),
                         [](const auto& info) {
                           // Test names take letters and digits only, so the printed form with its
                           // comma and spaces cannot serve here.
                           return std::string(info.param.kind) +
                                  (info.param.inViewMadeFirst ? "InViewMadeFirst" : "InViewMadeSecond");
                         });

// The item left out of reach is the control: it must vanish, which shows that the countdown does
// run on both peers and that only the pick-up stopped the other one.
TEST_F(PickUpPeers, PickUpCancelsTheStashCountdownOnEveryPeer) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto taken = place(a, "Item", {-0.8f, 0, 0.5f});
  const auto left = place(a, "Item", {0.8f, 0, 3});  // out of reach
  for (Peer* p : {&a, &b}) {
    World::Scope s(*p->world);
    // Started on each peer's copy separately, so each copy has a countdown of its own to cancel.
    for (auto id : {taken, left}) copy(*p, id).getComponent<HideFireworks>()->startRoutine("petasantimer");
  }
  tap(a, "Equip");
  step(0.2);
  ASSERT_TRUE(controller<PickUpController>(a, taken).equipped);
  // With the 0.2 s above this makes 0.7 s since the countdowns began.
  step(0.5);  // past the 0.5 s countdown
  for (Peer* p : {&a, &b}) {
    EXPECT_TRUE(copy(*p, taken).activeSelf()) << p->world->options().name;
    EXPECT_FALSE(copy(*p, left).activeSelf()) << p->world->options().name;
  }
}

TEST_F(PickUpPeers, DropCancelsTheStashCountdownOnEveryPeer) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto item = place(a, "Item", {-0.8f, 0, 0.5f});
  tap(a, "Equip");
  // Lets the pick-up reach Bob before the countdowns start; arriving later, it could cancel his
  // and hide a drop that does not.
  step(0.2);
  ASSERT_TRUE(controller<PickUpController>(a, item).equipped);
  for (Peer* p : {&a, &b}) {
    World::Scope s(*p->world);
    copy(*p, item).getComponent<HideFireworks>()->startRoutine("petasantimer");
  }
  tap(a, "Equip");
  // The drop must have happened by now, well before 0.5 s, or there would be nothing left to
  // cancel.
  ASSERT_FALSE(controller<PickUpController>(a, item).equipped);
  step(0.7);  // past the 0.5 s countdown, the drop's call long arrived
  for (Peer* p : {&a, &b}) EXPECT_TRUE(copy(*p, item).activeSelf()) << p->world->options().name;
}

}  // namespace
}  // namespace fw
