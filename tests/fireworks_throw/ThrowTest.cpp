// Throwing from the held item: fire-rate timing, networked and local copies,
// the lighter's flame moved on every peer.
#include <gtest/gtest.h>

#include "game/fireworks/ThrowGas.h"
#include "game/fireworks/ThrowGrenade.h"
#include "game/fireworks/ThrowOffline.h"
#include "tests/fireworks_throw/ItemPeers.h"

namespace fw {
namespace {

// Adds one action to the item fixture: a timed hold of Fire. The press is left down while the
// world steps, so that repeated throws come from the held button and not from repeated presses.
class ThrowPeers : public ItemPeers {
 protected:
  // Holds "Fire" on `p` for `seconds`.
  void holdFire(Peer& p, double seconds) {
    p.press("Fire");
    step(seconds);
    p.release("Fire");
  }
};

TEST_F(ThrowPeers, HoldingFireThrowsFourInTwoSecondsSeenByEveryPeer) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  const auto item = place(a, "Item", {0, 0, 1});
  holdFire(a, 0.5);  // nothing in hand: nothing thrown
  step(0.2);
  EXPECT_EQ(a.effects(), 0);
  tap(a, "Equip");
  ASSERT_TRUE(controller<PickUpController>(a, item).equipped);
  ASSERT_GT(a.world->time().time(), 1.0);
  // Four throws in 1.95 s fit a half-second rate that starts at the press: 0, 0.5, 1.0 and 1.5 s.
  // Stopping short of 2.0 s keeps a fifth throw off the boundary.
  holdFire(a, 1.95);
  EXPECT_EQ(a.effects(), 4);
  // Bob's world needs some steps to receive the networked copies, so his count is read later than
  // Ann's.
  step(0.2);
  EXPECT_EQ(b.effects(), 4);
  for (auto* thrown : a.world->findAll<EffectMarker>()) {
    EXPECT_TRUE(thrown->getComponent<NetworkingView>()->isMine());
    EXPECT_EQ(thrown->transform().position(), a.find("Hand")->transform().position());
  }
  // Bob's press does not throw from Ann's item on his copy.
  holdFire(b, 1.0);
  step(0.2);
  EXPECT_EQ(a.effects(), 4);
}

TEST_F(ThrowPeers, ThrowGasMovesTheFlameOnEveryPeerAndThrowOfflineStaysLocal) {
  addTemplate("LocalThrown", R"({"objects": [{"name": "LocalThrown", "components": [{"type": "EffectMarker"}]}]})");
  addTemplate("Torch", R"({"objects": [{"name": "Torch", "components": [
      {"type": "NetworkingView"},
      {"type": "ThrowGas", "fireRate": 0.5, "grenade": "Thrown",
       "GasApi": {"object": "Torch/Flame"}, "Lokasi": {"object": "Torch/Nozzle"}},
      {"type": "ThrowOffline", "enabled": false, "fireRate": 0.5, "grenade": "LocalThrown"}],
      "children": [{"name": "Flame"}, {"name": "Nozzle", "position": [0, 0.5, 0.2]}]}]})");
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  SceneObject* torch = instantiate(a, "Torch", {1, 0, 0});
  step(1.2);
  a.press("Fire");
  frames(1);
  EXPECT_EQ(a.effects(), 1);
  // The template gives Flame no position, so y 0.5 and z 0.2 can only come from Nozzle. The torch
  // stands at x 1 with y and z 0, which makes the world values equal the local ones.
  for (Peer* p : {&a, &b}) {
    step(0.1);
    SceneObject* flame = p->find("Torch(Clone)/Flame");
    ASSERT_NE(flame, nullptr);
    const Vec3 at = flame->transform().position();
    EXPECT_NEAR(at.y, 0.5f, 1e-4f) << p->world->options().name;
    EXPECT_NEAR(at.z, 0.2f, 1e-4f) << p->world->options().name;
  }
  a.release("Fire");
  {
    World::Scope s(*a.world);
    torch->getComponent<ThrowGas>()->setEnabled(false);
    torch->getComponent<ThrowOffline>()->setEnabled(true);
  }
  // 0.45 s is shorter than the 0.5 s rate, so the hold gives one throw. Ann goes from 1 to 2 while
  // Bob keeps the single networked one.
  holdFire(a, 0.45);
  step(0.3);
  EXPECT_EQ(a.effects(), 2);
  EXPECT_EQ(b.effects(), 1);
  EXPECT_NE(a.find("LocalThrown(Clone)"), nullptr);
  EXPECT_EQ(b.find("LocalThrown(Clone)"), nullptr);
}

}  // namespace
}  // namespace fw
