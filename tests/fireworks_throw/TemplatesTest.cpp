// The game's firecracker, item and lighter templates: they load, and the
// lighter's real flame lights a real firecracker, which bangs and cleans up.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/FireworkFuse.h"
#include "game/fireworks/GrenadeGas.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/ik/TwoBoneIK.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

// Loads the game's own templates instead of small test ones and plays the whole chain on a single
// peer. The lighter and firecracker are made beside a hand-built rig, and the lighter's references
// are set before the first step, so its controller has them from its first frame. One press takes
// the lighter, its flame lights the firecracker with no call from the test, and the rest is
// waiting for the fuse.
class FireworkTemplates : public FireworkPeers {};

TEST_F(FireworkTemplates, EveryTemplateLoads) {
  Peer& a = addPeer("Ann", true);
  World::Scope s(*a.world);
  for (const char* name :
       {"petasandefaultVariant", "fireworklemparVariant", "petasanasapbiruVariant", "petasanbantingVariant",
        "ItemPetasan", "ItemFireworkLempar", "ItemPetasanAsapBiru", "ItemPetasanBanting", "GasLighter"})
    EXPECT_NO_THROW(a.world->content().objectTemplate(name)) << name;
  auto lighter = a.world->content().objectTemplate("GasLighter");
  bool flameTagged = false;
  // One object must carry both the name and the tag; found on two different objects they leave the
  // flag false.
  for (const auto& o : lighter->objects) flameTagged |= o->name() == "Api" && o->compareTag("tebakanbakar");
  EXPECT_TRUE(flameTagged);
}

TEST_F(FireworkTemplates, LighterFlameInTheHandLightsADroppedFirecracker) {
  Peer& a = addPeer("Ann", true);
  World& w = *a.world;
  SceneObject* lighter = nullptr;
  {
    World::Scope s(w);
    SceneObject& floor = w.createObject("Floor");
    floor.transform().setPosition({0, -0.05f, 0});
    floor.addComponent<BoxCollider>().setSize({10, 0.1f, 10});
    // The rig: the player looks down at a firecracker lying a little ahead,
    // the lighter low in the hand; the hand takes the flame to its fuse.
    SceneObject& player = w.createObject("Player");
    SceneObject& cam = w.createObject("Cam", &player);
    cam.transform().setLocalPosition({0, 1.6f, 0});
    cam.transform().setRotation(lookRotation(Vec3(0.22f, 0.1f, 0.62f) - Vec3(0, 1.6f, 0)));
    SceneObject& hand = w.createObject("Hand", &cam);
    hand.transform().setLocalPosition({-0.11f, -0.185f, 0.4f});
    auto& arm = player.addComponent<TwoBoneIK>();
    lighter = a.net().instantiate("GasLighter", {0.6f, 0.05f, 0.8f}, Quat(1, 0, 0, 0));
    ASSERT_NE(lighter, nullptr);
    auto* c = lighter->getComponent<PickUpControllerGas>();
    c->player = player;
    c->fpsCam = cam;
    c->gunContainer = hand;
    c->HandScript = arm;
    a.net().instantiate("petasandefaultVariant", {0.22f, 0.1f, 0.62f}, Quat(1, 0, 0, 0));
  }
  step(1.0);
  a.press("Gas");
  frames(1);
  a.release("Gas");
  ASSERT_TRUE(lighter->getComponent<PickUpControllerGas>()->equipped);
  step(0.5);
  EXPECT_EQ(a.logs->count("kode berhasil!!!"), 1);
  SceneObject* cracker = a.find("petasandefaultVariant(Clone)");
  ASSERT_NE(cracker, nullptr);
  EXPECT_TRUE(cracker->getComponent<GrenadeGas>()->alreadymenyala);
  EXPECT_TRUE(a.find("petasandefaultVariant(Clone)/Sumbu")->activeSelf());
  step(2.5 + FireworkFuse::kSpentGrace);  // the fuse, then the owner's grace before the removal
  EXPECT_EQ(a.find("petasandefaultVariant(Clone)"), nullptr);
  EXPECT_NE(a.find("ExplosionPetasan(Clone)"), nullptr);
  EXPECT_EQ(a.errors(), 0);
}

}  // namespace
}  // namespace fw
