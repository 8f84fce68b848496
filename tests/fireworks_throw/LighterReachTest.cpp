// The lighter's short flame reaches a fuse the player looks at: the game's
// lighter, in the hand of a small rig, and the game's fireworks. In view and
// within reach the hand takes the flame there and the fuse takes it (on every
// peer whose copy of the flame touches its copy); behind the player, beyond
// reach, off the middle of the view or behind a wall, the hand stays at rest.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/MathFunctions.h"
#include "engine/physics/BoxCollider.h"
#include "game/fireworks/FusedFirework.h"
#include "game/fireworks/LighterReach.h"
#include "game/fireworks/LiveFuses.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/ik/TwoBoneIK.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

class LighterReachPeers : public FireworkPeers {
 protected:
  // Every peer: a floor and a player whose head looks level at the start,
  // with the lighter's hand low on the left, as the game's player holds it.
  void setUpPeer(Peer& p) override {
    World::Scope s(*p.world);
    SceneObject& floor = p.world->createObject("Floor");
    floor.transform().setPosition({0, -0.05f, 0});
    floor.addComponent<BoxCollider>().setSize({20, 0.1f, 20});
    SceneObject& player = p.world->createObject("Player");
    SceneObject& cam = p.world->createObject("Cam", &player);
    cam.transform().setLocalPosition({0, 1.5f, 0});
    SceneObject& hand = p.world->createObject("Hand", &cam);
    hand.transform().setLocalPosition({-0.11f, -0.185f, 0.4f});
    player.addComponent<TwoBoneIK>();
  }

  // Ann makes the lighter, every peer wires it to its rig, Ann takes it with "Gas".
  void takeLighter(Peer& ann) {
    SceneObject* made = instantiate(ann, "GasLighter", {0.3f, 0.05f, 0.5f});
    ASSERT_NE(made, nullptr);
    lighter_ = made->getComponent<NetworkingView>()->id();
    step(0.2);
    for (auto& peer : peers_) {
      World::Scope s(*peer->world);
      auto* c = holder(*peer);
      c->player = peer->find("Player");
      c->fpsCam = peer->find("Player/Cam");
      c->gunContainer = peer->find("Player/Cam/Hand");
      c->HandScript = peer->find("Player")->getComponent<TwoBoneIK>();
      peer->logs->clear();  // the rig came after the copy's first frame
    }
    step(0.3);
    ann.press("Gas");
    frames(1);
    ann.release("Gas");
    step(0.2);
    ASSERT_TRUE(holder(ann)->equipped);
  }
  PickUpControllerGas* holder(Peer& p) { return p.net().view(lighter_)->object().getComponent<PickUpControllerGas>(); }
  // How far the lighter is from its rest in the hand.
  float offRest(Peer& p) { return glm::length(holder(p)->transform().localPosition()); }
  void lookAt(Peer& p, Vec3 point) {
    World::Scope s(*p.world);
    Transform& cam = p.find("Player/Cam")->transform();
    cam.setRotation(lookRotation(point - cam.position()));
  }
  FusedFirework* firework(Peer& p, const std::string& name) {
    SceneObject* o = p.find(name);
    return o ? o->getComponent<FusedFirework>() : nullptr;
  }

  std::uint32_t lighter_ = 0;
};

struct ReachCase {
  const char* what;
  const char* firework;      // template
  Vec3 at;                   // where it is made (a rocket stands on the floor below)
  Vec3 facing;               // its forward axis (a thrown cracker is pushed along it)
  std::optional<Vec3> look;  // where the player looks; none: at the fuse
  bool wall;                 // a wall halfway between
  bool lights;
};

class LighterReaches : public LighterReachPeers, public testing::WithParamInterface<ReachCase> {};

TEST_P(LighterReaches, TheFlameLightsTheFuseInViewWithinReachOnly) {
  const ReachCase& c = GetParam();
  Peer& ann = addPeer("Ann", true);
  takeLighter(ann);
  ASSERT_NE(instantiate(ann, c.firework, c.at, lookRotation(c.facing)), nullptr);
  if (c.wall) {
    World::Scope s(*ann.world);
    SceneObject& wall = ann.world->createObject("Wall");
    wall.transform().setPosition(Vec3(0, 1, 0) + c.at * 0.5f);
    wall.addComponent<BoxCollider>().setSize({3, 2, 0.1f});
  }
  step(0.6);  // it lands and lies still
  const std::string name = std::string(c.firework) + "(Clone)";
  FusedFirework* fw = firework(ann, name);
  ASSERT_NE(fw, nullptr);
  ASSERT_FALSE(fw->alreadymenyala);
  EXPECT_GE(LiveFuses::count(*ann.world), 1u);
  {
    World::Scope s(*ann.world);
    lookAt(ann, c.look ? *c.look : fw->sumbumenyala->transform().position());
  }
  float furthest = 0;
  for (int i = 0; i < 150 && !fw->alreadymenyala; ++i) {
    frames(1);
    furthest = std::max(furthest, offRest(ann));
  }
  EXPECT_EQ(fw->alreadymenyala, c.lights);
  if (c.lights) {
    EXPECT_GT(furthest, 0.5f) << "the hand went to the fuse";
    step(0.6);
    EXPECT_LT(offRest(ann), 1e-3f) << "and came back once it took";
  } else {
    EXPECT_LT(furthest, 1e-3f) << "the hand left its rest";
  }
  EXPECT_EQ(ann.errors() + ann.warnings(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LighterReaches,
    testing::Values(
        ReachCase{
            "CrackerInViewWithinReach", "petasandefaultVariant", {0.2f, 0.05f, 1.2f}, {1, 0, 0.3f}, {}, false, true},
        // pushed into the floor as it is made, so it stays near
        ReachCase{"BigCrackerInViewWithinReach",
                  "petasanbantingVariant",
                  {-0.3f, 0.3f, 1.0f},
                  {0.3f, -1, 0},
                  {},
                  false,
                  true},
        ReachCase{"RocketOnItsFinsWithinReach", "RoketMerah", {0.1f, 0.8f, 0.9f}, {0, 0, 1}, {}, false, true},
        ReachCase{"CrackerBehindThePlayer",
                  "petasandefaultVariant",
                  {0.2f, 0.05f, -1.2f},
                  {1, 0, 0.3f},
                  Vec3(0.2f, 0.05f, 1.2f),
                  false,
                  false},
        ReachCase{"CrackerBeyondReach", "petasandefaultVariant", {0.2f, 0.05f, 2.6f}, {1, 0, 0.3f}, {}, false, false},
        ReachCase{"CrackerOffTheMiddleOfTheView",
                  "petasandefaultVariant",
                  {1.1f, 0.05f, 0.9f},
                  {1, 0, 0.3f},
                  Vec3(0, 0.05f, 1.2f),
                  false,
                  false},
        ReachCase{"CrackerBehindAWall", "petasandefaultVariant", {0.2f, 0.05f, 1.4f}, {1, 0, 0.3f}, {}, true, false}),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.what); });

// A firecracker each peer lights where its own copy of the flame touches its
// copy: Bob's copy of Ann's lighter follows her hand to the fuse, so his copy
// takes the flame too.
TEST_F(LighterReachPeers, TheOtherPeersCopyOfTheHandReachesItsCopyOfTheFuse) {
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  takeLighter(ann);
  ASSERT_NE(instantiate(ann, "petasandefaultVariant", {0.2f, 0.05f, 1.1f}, lookRotation({1, 0, 0})), nullptr);
  step(0.6);
  {
    World::Scope s(*ann.world);
    lookAt(ann, firework(ann, "petasandefaultVariant(Clone)")->sumbumenyala->transform().position());
  }
  step(1.0);
  for (Peer* p : {&ann, &bob}) {
    SCOPED_TRACE(p->world->options().name);
    EXPECT_EQ(p->logs->count("kode berhasil!!!"), 1);
    EXPECT_EQ(p->errors() + p->warnings(), 0);
  }
}

}  // namespace
}  // namespace fw
