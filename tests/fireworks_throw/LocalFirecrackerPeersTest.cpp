// The thrown firecrackers that every peer lights where its own copy of the
// flame touches it (GrenadeGas on the game's templates), across peers: who
// bursts, who removes what and when, what a later player receives; and the
// lighter, whose placement the other peers follow so their flame is where
// its holder's is.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/EventTrace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/FireworkFuse.h"
#include "game/fireworks/GrenadeGas.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/ik/TwoBoneIK.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

constexpr const char* kCracker = "petasandefaultVariant(Clone)";
constexpr double kFuse = 2.5;  // the template's

class LocalFirecrackers : public FireworkPeers {
 protected:
  // Counts the bursts (explosion effect copies) each peer makes.
  void setUpPeer(Peer& p) override {
    World* w = p.world.get();
    p.world->trace().addListener([this, w](const EventTrace::Fields& line) {
      if (line["ev"] == "created" && !line.contains("net") && line["template"] == "ExplosionPetasan") ++bursts_[w];
    });
  }
  int bursts(Peer& p) { return bursts_[p.world.get()]; }
  std::map<World*, int> bursts_;

  // The flame particles of a lighter touching the peer's copy in this frame.
  void burn(Peer& p) {
    World::Scope s(*p.world);
    SceneObject* flame = p.find("Flame");
    if (!flame) {
      flame = &p.world->createObject("Flame");
      flame->setTag("tebakanbakar");
    }
    p.find(kCracker)->getComponent<GrenadeGas>()->onParticleHit(*flame);
  }
};

TEST_F(LocalFirecrackers, EachPeerBurstsItsLitCopyAndTheOwnerRemovesItFromTheRoomAfterItsOwn) {
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  Peer& cy = addPeer("Cy", false);
  ASSERT_NE(instantiate(ann, "petasandefaultVariant", Vec3(0, 0.5f, 0)), nullptr);
  step(0.5);
  burn(ann);
  frames(5);  // Bob's copy of the flame reaches his copy a little later
  burn(bob);  // Cy's never does
  EXPECT_EQ(ann.logs->count("kode berhasil!!!") + bob.logs->count("kode berhasil!!!"), 2);
  EXPECT_EQ(cy.logs->count("kode berhasil!!!"), 0);

  // Ann's burst: her copy is hidden, held where it burst, and still in the room.
  for (int i = 0; i < 400 && bursts(ann) == 0; ++i) frames(1);
  ASSERT_EQ(bursts(ann), 1);
  EXPECT_EQ(bursts(bob), 0);
  SceneObject* spent = ann.find(kCracker);
  ASSERT_NE(spent, nullptr);
  ASSERT_NE(ann.find(std::string(kCracker) + "/Badan"), nullptr);
  EXPECT_FALSE(ann.find(std::string(kCracker) + "/Badan")->activeInHierarchy()) << "a spent firecracker in sight";
  const Vec3 burstAt = spent->transform().position();
  frames(6);  // Bob's burst: his copy goes at once, by itself
  EXPECT_EQ(bursts(bob), 1);
  EXPECT_EQ(bob.find(kCracker), nullptr);
  EXPECT_NE(cy.find(kCracker), nullptr);
  EXPECT_NE(ann.find(kCracker), nullptr);
  EXPECT_LT(glm::length(spent->transform().position() - burstAt), 1e-4f) << "its own blast carried it off";

  step(FireworkFuse::kSpentGrace + 2 * kDelay + 0.05);
  for (Peer* p : {&ann, &bob, &cy}) {
    SCOPED_TRACE(p->world->options().name);
    EXPECT_EQ(p->find(kCracker), nullptr) << "a ghost is left";
    EXPECT_EQ(p->errors() + p->warnings(), 0);
  }
  EXPECT_EQ(bursts(cy), 0) << "Cy's copy was never lit";

  Peer& dee = addPeer("Dee", false);
  step(0.5);
  EXPECT_EQ(dee.find(kCracker), nullptr) << "a later player received a spent firecracker";
}

TEST_F(LocalFirecrackers, AnUnlitCopyOfTheOwnerStaysInTheRoom) {
  Peer& ann = addPeer("Ann", true);
  ASSERT_NE(instantiate(ann, "petasandefaultVariant", Vec3(0, 0.5f, 0)), nullptr);
  step(kFuse + 1);
  Peer& bob = addPeer("Bob", false);
  step(0.5);
  EXPECT_NE(bob.find(kCracker), nullptr);
  EXPECT_EQ(bursts(ann) + bursts(bob), 0);
}

// The lighter in Ann's hand, her head bent down, seen from Bob: there her
// player's copy looks straight ahead (the pitch is Ann's alone), yet the
// lighter and its flame lean with her head as hers do; dropped, Bob's copy
// follows hers as a kinematic body.
TEST_F(LocalFirecrackers, TheOtherPeersFlamePointsWhereTheHolderAimsAndTheDroppedLighterFollows) {
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  std::uint32_t lighter = 0;
  for (Peer* p : {&ann, &bob}) {
    World::Scope s(*p->world);
    SceneObject& floor = p->world->createObject("Floor");
    floor.transform().setPosition({0, -0.05f, 0});
    floor.addComponent<BoxCollider>().setSize({20, 0.1f, 20});
    SceneObject& player = p->world->createObject("Player");
    SceneObject& cam = p->world->createObject("Cam", &player);
    cam.transform().setLocalPosition({0, 1.6f, 0});
    if (p == &ann) cam.transform().setLocalEulerAngles({60, 0, 0});
    SceneObject& hand = p->world->createObject("Hand", &cam);
    hand.transform().setLocalPosition({0.3f, -0.3f, 0.5f});
    player.addComponent<TwoBoneIK>();
  }
  {
    World::Scope s(*ann.world);
    SceneObject* made = ann.net().instantiate("GasLighter", {0.4f, 0.05f, 0.6f}, Quat(1, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    lighter = made->getComponent<NetworkingView>()->id();
  }
  step(0.3);
  for (Peer* p : {&ann, &bob}) {
    World::Scope s(*p->world);
    auto* c = p->net().view(lighter)->object().getComponent<PickUpControllerGas>();
    c->player = p->find("Player");
    c->fpsCam = p->find("Player/Cam");
    c->gunContainer = p->find("Player/Cam/Hand");
    c->HandScript = p->find("Player")->getComponent<TwoBoneIK>();
    p->logs->clear();  // the rig came after the copy's first frame
  }
  step(0.5);
  ann.press("Gas");
  frames(1);
  ann.release("Gas");
  step(0.5);
  SceneObject* annFlame = ann.find("GasLighter(Clone)/Api");
  SceneObject* bobFlame = bob.find("GasLighter(Clone)/Api");
  ASSERT_TRUE(annFlame && bobFlame) << "the flame burns in the hand on both";
  EXPECT_LT(glm::length(annFlame->transform().position() - bobFlame->transform().position()), 0.01f);
  EXPECT_GT(glm::dot(annFlame->transform().forward(), bobFlame->transform().forward()), 0.999f);
  // The flame rises from the lighter's top, which leans forward with Ann's head.
  EXPECT_GT(bobFlame->transform().forward().z, 0.8f) << "leans forward, as Ann's head does";

  ann.press("Gas");
  frames(1);
  ann.release("Gas");
  step(1.5);
  SceneObject& annCopy = ann.net().view(lighter)->object();
  SceneObject& bobCopy = bob.net().view(lighter)->object();
  EXPECT_FALSE(annCopy.getComponent<RigidBody>()->isKinematic());
  EXPECT_TRUE(bobCopy.getComponent<RigidBody>()->isKinematic()) << "a followed body gathers speed";
  EXPECT_LT(glm::length(annCopy.transform().position() - bobCopy.transform().position()), 0.01f);
  for (Peer* p : {&ann, &bob}) EXPECT_EQ(p->errors() + p->warnings(), 0) << p->world->options().name;
}

}  // namespace
}  // namespace fw
