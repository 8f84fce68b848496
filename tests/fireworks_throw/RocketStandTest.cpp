// The game's rockets set down from the hand: they stand on their fins whatever
// the hand's angle, and climb on every peer of a room, the others' copies
// following the owner's placement.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/fireworks/PetasanRoket.h"
#include "service/engine/TransformSync.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

// Sets rockets down from a hand position above box grounds and measures how they stand, spread out
// and fly. A ground has to exist before the rocket is made, because the rocket is already upright
// and lowered when instantiation returns. Lean is measured between the rocket's forward axis,
// which runs along its length, and world up. The last test gives two peers a ground each, lights
// the rocket on the peer that does not own it, and records from each world's trace where its copy
// burst.
class RocketStandPeers : public FireworkPeers {
 protected:
  // Ground whose top face passes through `at`, tilted `slope` degrees about x.
  static void ground(Peer& p, Vec3 at = Vec3(0), float slope = 0) {
    World::Scope s(*p.world);
    SceneObject& g = p.world->createObject("Ground");
    g.transform().setRotation(eulerToRotation({slope, 0, 0}));
    // The box is 1 thick and placed by its centre, so it is sunk half of that along its own tilted
    // axis. For level ground at (30, 0, 0) the centre is (30, -0.5, 0).
    g.transform().setPosition(at + g.transform().rotation() * Vec3(0, -0.5f, 0));
    g.addComponent<BoxCollider>().setSize({20, 1, 20});
  }
  static float tilt(const SceneObject& o) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that. Upright gives 0 degrees, lying flat 90.
    return std::acos(std::clamp(glm::dot(o.transform().forward(), Vec3(0, 1, 0)), -1.0f, 1.0f)) * kRad2Deg;
  }
};

struct SetDown {
  const char* what;
  Vec3 aim;     // the hand's Euler angles
  float slope;  // degrees; NAN: nothing below within reach
};

TEST_F(RocketStandPeers, StandsOnItsFinsWhateverTheHandsAngle) {
  const SetDown table[] = {
      {"level", {0, 30, 0}, 0},          {"looking down", {60, -70, 0}, 0}, {"straight down", {90, 0, 0}, 0},
      {"straight up", {-90, 0, 0}, 0},   {"rolled", {10, 0, 90}, 0},        {"on a slope", {20, 0, 0}, 12},
      {"nothing below", {0, 0, 0}, NAN},
  };
  Peer& a = addPeer("Ann", true);
  float x = 0;
  for (const SetDown& c : table) {
    SCOPED_TRACE(c.what);
    x += 30;  // each on its own ground
    // Grounds are 20 wide and 30 apart, so none reaches under the next case; the NAN case gets no
    // ground.
    if (!std::isnan(c.slope)) ground(a, {x, 0, 0}, c.slope);
    const Vec3 hand(x, 1.3f, 0);
    SceneObject* rocket = instantiate(a, "RoketMerah", hand, eulerToRotation(c.aim));
    ASSERT_NE(rocket, nullptr);
    // Copied before any step, so the next checks judge the placement itself and not what physics
    // made of it.
    const Vec3 placed = rocket->transform().position();
    EXPECT_LT(tilt(*rocket), 0.1f) << "upright at once";
    EXPECT_NEAR(placed.x, hand.x, 1e-3f);
    EXPECT_NEAR(placed.z, hand.z, 1e-3f);
    if (std::isnan(c.slope)) {
      EXPECT_EQ(placed, hand) << "it stays where it was made";
      // The remaining checks need a ground to stand on.
      continue;
    }
    // The ground's face passes through y = 0 below the hand even when tilted, so one height fits
    // all cases.
    EXPECT_NEAR(placed.y, 0.36f, 0.01f) << "its fins on the ground below the hand";
    step(1.5);
    // Level ground allows 2 degrees, the 12 degree slope 14.
    EXPECT_LT(tilt(*rocket), c.slope + 2) << "it stays up";
    // On a slope it settles on its fins, leaning with the ground.
    EXPECT_LT(glm::length(rocket->transform().position() - placed), c.slope > 0 ? 0.5f : 0.02f);
    EXPECT_EQ(a.errors(), 0);
  }
}

TEST_F(RocketStandPeers, RocketsSetDownOnOneSpotStandSideBySide) {
  Peer& a = addPeer("Ann", true);
  ground(a);
  std::vector<SceneObject*> rockets;
  for (int i = 0; i < 4; ++i) {
    rockets.push_back(instantiate(a, "RoketMerah", {0, 1.3f, 0}, eulerToRotation({30, 0, 0})));
    ASSERT_NE(rockets.back(), nullptr);
    step(1.0);  // one a second, as holding "Fire" sets them down
  }
  for (size_t i = 0; i < rockets.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = rockets[i]->transform().position();
    // A rocket standing on another would be well above this height.
    EXPECT_NEAR(p.y, 0.36f, 0.02f) << "on the ground, not on another";
    EXPECT_LT(tilt(*rockets[i]), 2.0f);
    EXPECT_LT(glm::length(Vec2(p.x, p.z)), 0.7f) << "near the spot below the hand";
    // Looks back at earlier rockets only, so four rockets give six pairs, each compared once.
    for (size_t j = 0; j < i; ++j) {
      const Vec3 q = rockets[j]->transform().position();
      EXPECT_GT(glm::length(Vec2(p.x - q.x, p.z - q.z)), 0.26f) << "fins clear of rocket " << j;
    }
  }
  EXPECT_EQ(a.errors(), 0);
}

TEST_F(RocketStandPeers, SetDownByOnePeerRisesOnEveryPeerAndBurstsHighOnEach) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  ground(a);
  ground(b);
  // An empty entry means that peer's copy has not burst yet; the loop below waits on that.
  std::map<Peer*, std::optional<Vec3>> burst;
  std::map<Peer*, int> listeners;
  for (Peer* p : {&a, &b}) {
    // The listener refers to a local map, while the worlds belong to the fixture and live longer,
    // so it is removed at the end.
    listeners[p] = p->world->trace().addListener([&burst, p](const EventTrace::Fields& line) {
      if (line["ev"] == "created" && !line.contains("net") && line["template"] == "Eff_FireWorks_01_oneShot") {
        const auto& at = line["position"];
        burst[p] = Vec3(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
      }
    });
  }
  // Made at Ann's hand, looking ahead and down.
  SceneObject* mine = instantiate(a, "RoketMerah", {1, 1.3f, 2}, eulerToRotation({35, 20, 0}));
  ASSERT_NE(mine, nullptr);
  // Gives Bob's copy time to arrive and settle on the owner's placement.
  step(0.5);
  SceneObject* theirs = b.find("RoketMerah(Clone)");
  ASSERT_NE(theirs, nullptr);
  const Vec3 stand = mine->transform().position();
  EXPECT_LT(glm::length(theirs->transform().position() - stand), 0.01f) << "the same stand on both";
  EXPECT_LT(tilt(*theirs), 1.0f);
  ASSERT_TRUE(theirs->getComponent<TransformSync>()->following());
  EXPECT_TRUE(theirs->getComponent<RigidBody>()->isKinematic()) << "its own physics does not fight the owner's";

  // Bob's flame lights his copy; every copy flies as the owner's does.
  {
    World::Scope s(*b.world);
    SceneObject& flame = b.world->createObject("Flame");
    flame.setTag("tebakanbakar");
    theirs->getComponent<PetasanRoket>()->onParticleHit(flame);
  }
  float highest[2] = {0, 0};
  for (int i = 0; i < 400 && !(burst[&a] && burst[&b]); ++i) {
    frames(1);
    // A rocket that has burst is destroyed and its pointer is no longer valid, so it is looked up
    // by name before the pointer is used.
    if (a.find("RoketMerah(Clone)")) highest[0] = std::max(highest[0], mine->transform().position().y);
    if (b.find("RoketMerah(Clone)")) highest[1] = std::max(highest[1], theirs->transform().position().y);
  }
  for (Peer* p : {&a, &b}) {
    SCOPED_TRACE(p->world->options().name);
    ASSERT_TRUE(burst[p].has_value());
    EXPECT_GE(burst[p]->y - stand.y, 25.0f);
    EXPECT_LT(glm::length(Vec2(burst[p]->x - stand.x, burst[p]->z - stand.z)), 2.0f);
  }
  // Bob's copy follows with a delay and may be gone before it shows the last of the climb, hence
  // the 3 of slack.
  EXPECT_GE(highest[1], highest[0] - 3) << "Bob's copy climbed with Ann's";
  step(0.5);
  EXPECT_EQ(a.find("RoketMerah(Clone)"), nullptr);
  EXPECT_EQ(b.find("RoketMerah(Clone)"), nullptr);
  EXPECT_EQ(a.errors(), 0);
  EXPECT_EQ(b.errors(), 0);
  for (auto [p, id] : listeners) p->world->trace().removeListener(id);
}

}  // namespace
}  // namespace fw
