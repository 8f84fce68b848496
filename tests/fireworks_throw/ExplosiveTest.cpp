// The fused firecrackers: ignition shared by a remote call, the explosion on
// every peer, removal by the owner alone; the local variant and its clean-up
// by clone name; the explosion's forces.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/fireworks/Grenade.h"
#include "game/fireworks/GrenadeGas.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {

FW_REGISTER_TYPE(EffectMarker);

namespace {

constexpr const char* kBoom = R"({"objects": [{"name": "Boom", "components": [{"type": "EffectMarker"}]}]})";

std::string cracker(const std::string& name, float fuse, float movSpeed = 0) {
  return R"({"objects": [{"name": ")" + name + R"(", "components": [
      {"type": "NetworkingView"},
      {"type": "RigidBody", "useGravity": false},
      {"type": "SphereCollider", "radius": 0.1},
      {"type": "Grenade", "petasan": {"object": ")" +
         name + R"("}, "movSpeed": )" + std::to_string(movSpeed) + R"(, "explosionSpeed": )" + std::to_string(fuse) +
         R"(,
       "radius": 3, "power": 50, "explosionVFX": "Boom", "sumbumenyala": {"object": ")" +
         name + R"(/Fuse"}}],
      "children": [{"name": "Fuse", "active": false}]}]})";
}

class GrenadePeers : public FireworkPeers {
 protected:
  GrenadePeers() {
    addTemplate("Boom", kBoom);
    addTemplate("Cracker", cracker("Cracker", 1.0f, 200));
    addTemplate("QuickCracker", cracker("QuickCracker", 0));
  }
  // The flame's object on a peer: tagged like the lighter's flame.
  SceneObject& flame(Peer& p, const std::string& tag = "tebakanbakar") {
    World::Scope s(*p.world);
    SceneObject& o = p.world->createObject("Flame");
    o.setTag(tag);
    return o;
  }
  // `particles` flame particles hitting the peer's copy in this frame.
  void burn(Peer& p, const std::string& copy, int particles, const std::string& tag = "tebakanbakar") {
    SceneObject& f = flame(p, tag);
    World::Scope s(*p.world);
    SceneObject* o = p.find(copy);
    ASSERT_NE(o, nullptr) << copy;
    Grenade* g = o->getComponent<Grenade>();
    for (int i = 0; i < particles; ++i) g->onParticleHit(f);
  }
};

TEST_F(GrenadePeers, FlameOnOnePeerLightsEveryCopyOnceAndEachExplodesOnce) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  Peer& c = addPeer("Cy", false);
  instantiate(a, "Cracker");
  step();
  burn(b, "Cracker(Clone)", 25);  // many particles in one frame: one call
  for (Peer* p : {&a, &b, &c}) EXPECT_EQ(p->effects(), 0);
  EXPECT_TRUE(b.find("Cracker(Clone)/Fuse")->activeSelf());
  step(0.2);
  for (Peer* p : {&a, &c}) EXPECT_TRUE(p->find("Cracker(Clone)/Fuse")->activeSelf()) << p->world->options().name;
  step(1.0);
  for (Peer* p : {&a, &b, &c}) EXPECT_EQ(p->effects(), 1) << p->world->options().name;
  step(0.2);  // the owner's removal, 0.1 s after its explosion, on its way to the others
  for (Peer* p : {&a, &b, &c}) {
    EXPECT_EQ(p->find("Cracker(Clone)"), nullptr) << p->world->options().name;
    EXPECT_EQ(p->errors(), 0) << p->world->options().name;  // late removal calls are dropped quietly
  }
}

TEST_F(GrenadePeers, FlameOfAnUntaggedEmitterNeverLights) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  burn(a, "Cracker(Clone)", 5, "Untagged");
  burn(b, "Cracker(Clone)", 5, "Player");
  step(2.0);
  for (Peer* p : {&a, &b}) {
    EXPECT_EQ(p->effects(), 0);
    ASSERT_NE(p->find("Cracker(Clone)"), nullptr);
    EXPECT_FALSE(p->find("Cracker(Clone)")->getComponent<Grenade>()->alreadymenyala);
  }
}

TEST_F(GrenadePeers, TwoCrossingIgnitionsExplodeTwiceOnEveryPeer) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  burn(a, "Cracker(Clone)", 3);
  burn(b, "Cracker(Clone)", 3);  // before either call reached the other
  step(0.9);
  for (Peer* p : {&a, &b}) EXPECT_EQ(p->effects(), 0);
  step(0.4);  // up to the owner's removal, 0.1 s after its first explosion
  for (Peer* p : {&a, &b}) EXPECT_EQ(p->effects(), 2) << p->world->options().name;
}

TEST_F(GrenadePeers, OnlyTheOwnerRemovesAtTheLatestATenthAfterItsOwnExplosion) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  // Bob lights it: Ann's fuse starts kDelay later, so Bob explodes first and
  // his removal request reaches Ann about when her own explosion comes.
  burn(b, "Cracker(Clone)", 1);
  double t = 0;
  while (a.effects() == 0 && t < 3) {
    frames(1);
    t += kFrame;
  }
  ASSERT_EQ(a.effects(), 1);
  ASSERT_NE(a.find("Cracker(Clone)"), nullptr);  // Bob's request is still under way
  frames(9);
  EXPECT_NE(a.find("Cracker(Clone)"), nullptr);
  frames(2);  // 0.1 s after Ann's explosion: her own request removes it
  EXPECT_EQ(a.find("Cracker(Clone)"), nullptr);
  step(0.2);
  EXPECT_EQ(b.find("Cracker(Clone)"), nullptr);
  for (Peer* p : {&a, &b}) {
    EXPECT_EQ(p->errors(), 0);
    // Bob's own request ran on Bob first: he must not have asked the
    // service to remove what is not his (it refuses with a warning).
    EXPECT_EQ(p->warnings(), 0) << p->world->options().name;
  }
}

// Even after his copy burst, Bob's request removes nothing and asks the
// service for nothing: only the owner removes.
TEST_F(GrenadePeers, ANonOwnersRemovalRequestRemovesNothing) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  burn(b, "Cracker(Clone)", 1);
  double t = 0;
  while (b.effects() == 0 && t < 3) {
    frames(1);
    t += kFrame;
  }
  ASSERT_EQ(b.effects(), 1);
  {
    World::Scope s(*b.world);
    b.find("Cracker(Clone)")->getComponent<Grenade>()->petasanhilang();
  }
  frames(1);
  EXPECT_NE(a.find("Cracker(Clone)"), nullptr);
  EXPECT_NE(b.find("Cracker(Clone)"), nullptr);
  EXPECT_EQ(b.warnings(), 0) << "asked the service to remove another player's object";
}

// Bob's clock ran ahead (a slow owner): his removal request reaches Ann
// before her own fuse has burnt. She still sees the burst, then removes it.
TEST_F(GrenadePeers, AnEarlyRemovalRequestWaitsForTheOwnersOwnBurst) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  burn(a, "Cracker(Clone)", 1);
  step(0.2);
  {
    World::Scope s(*b.world);
    b.find("Cracker(Clone)")->getComponent<NetworkingView>()->rpc("petasanhilang");
  }
  step(0.3);
  EXPECT_NE(a.find("Cracker(Clone)"), nullptr) << "removed before its owner saw it burst";
  EXPECT_EQ(a.effects(), 0);
  step(1.0);
  EXPECT_EQ(a.effects(), 1);
  EXPECT_EQ(a.find("Cracker(Clone)"), nullptr);
  EXPECT_EQ(b.find("Cracker(Clone)"), nullptr);
  for (Peer* p : {&a, &b}) EXPECT_EQ(p->errors(), 0);
}

// Bob's clock runs behind (a slow device): Ann's burst and removal reach him
// while his own fuse still burns. He sees the burst, once, as the removal comes.
TEST_F(GrenadePeers, AWatcherWhoseClockRunsBehindStillSeesTheBurstOnce) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker");
  step();
  b.clockRate = 0.5;
  burn(a, "Cracker(Clone)", 1);
  step(1.15);  // Ann's burst at 1.0 s, her removal 0.1 s later; Bob is at about 0.55 s
  EXPECT_EQ(a.effects(), 1);
  EXPECT_EQ(a.find("Cracker(Clone)"), nullptr);
  step(0.2);
  EXPECT_EQ(b.find("Cracker(Clone)"), nullptr);
  EXPECT_EQ(b.effects(), 1) << "the removal came before this copy's own burst";
  step(1.0);
  EXPECT_EQ(b.effects(), 1);
  for (Peer* p : {&a, &b}) {
    EXPECT_EQ(p->errors(), 0);
    EXPECT_EQ(p->warnings(), 0) << p->world->options().name;
  }
}

// A flame can touch a firework in the frame it is made, before its first frame.
TEST_F(GrenadePeers, FlameBeforeTheFirstFrameLightsIt) {
  Peer& a = addPeer("Ann", true);
  addPeer("Bob", false);
  SceneObject* copy = instantiate(a, "Cracker");
  ASSERT_NE(copy, nullptr);
  burn(a, "Cracker(Clone)", 1);
  {
    World::Scope s(*a.world);
    EXPECT_TRUE(copy->getComponent<Grenade>()->alreadymenyala);
  }
  step(1.5);
  EXPECT_EQ(a.effects(), 1);
  EXPECT_EQ(a.errors(), 0);
}

TEST_F(GrenadePeers, ZeroFuseExplodesOnTheFirstFrameAfterIgnition) {
  Peer& a = addPeer("Ann", true);
  instantiate(a, "QuickCracker");
  step();
  burn(a, "QuickCracker(Clone)", 1);
  EXPECT_EQ(a.effects(), 0);
  frames(1);
  ASSERT_EQ(a.effects(), 1);
  EXPECT_EQ(a.world->findAll<EffectMarker>()[0]->transform().localScale(), Vec3(1));
}

TEST_F(GrenadePeers, EveryPeerPushesItsCopyForwardOnItsFirstFrame) {
  Peer& a = addPeer("Ann", true);
  Peer& b = addPeer("Bob", false);
  instantiate(a, "Cracker", Vec3(0), eulerToRotation({0, 90, 0}));  // facing +x
  step();
  for (Peer* p : {&a, &b}) {
    const Vec3 v = p->find("Cracker(Clone)")->getComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 200 * 0.02f, 1e-3f) << p->world->options().name;  // one step of force, mass 1
    EXPECT_NEAR(v.y, 0, 1e-4f);
  }
}

// The shared explosion in one world: who gets pushed, how often.
class ExplosionForces : public ::testing::Test {
 protected:
  ExplosionForces() : world(std::make_unique<World>(WorldOptions{.name = "peer"})), scope(*world) {
    listener = world->trace().addListener([this](const EventTrace::Fields& f) {
      if (f["ev"] == "explosion_force") pushed.push_back(f["name"].get<std::string>());
    });
    world->log().setStderrEnabled(false);
    world->content().templateFromText("Boom", kBoom);
  }
  ~ExplosionForces() override { world->trace().removeListener(listener); }
  SceneObject& body(const std::string& name, Vec3 at) {
    SceneObject& o = world->createObject(name);
    o.transform().setPosition(at);
    o.addComponent<RigidBody>().setUseGravity(false);
    o.addComponent<BoxCollider>().setSize(Vec3(0.5f));
    return o;
  }
  std::unique_ptr<World> world;
  World::Scope scope;
  int listener = 0;
  std::vector<std::string> pushed;
};

TEST_F(ExplosionForces, BodiesInsideArePushedOncePerOwnColliderAndOthersNot) {
  SceneObject& twice = body("Twice", {1, 0, 0});
  twice.addComponent<SphereCollider>().setRadius(0.3f);
  body("Outside", {3.6f, 0, 0});  // nearest face 3.35 away, radius 3
  SceneObject& parent = body("Parent", {0, 0, -1.5f});
  SceneObject& child = world->createObject("Child", &parent);
  child.transform().setLocalPosition({0, 0, 1});
  child.addComponent<BoxCollider>().setSize(Vec3(0.2f));  // belongs to the parent's body, has none itself
  SceneObject& wall = world->createObject("Wall");        // static, no body
  wall.transform().setPosition({-1, 0, 0});
  wall.addComponent<BoxCollider>();
  world->step(0.02);
  pushed.clear();
  explodeFirework(*world, Vec3(0), 3, 100, TemplateRef(world->content().objectTemplate("Boom")));
  std::sort(pushed.begin(), pushed.end());
  EXPECT_EQ(pushed, (std::vector<std::string>{"Parent", "Twice", "Twice"}));
  EXPECT_EQ(world->findAll<EffectMarker>().size(), 1u);
  world->step(0.02);
  EXPECT_GT(twice.getComponent<RigidBody>()->velocity().x, 0);
  EXPECT_EQ(world->findByName("Outside")->getComponent<RigidBody>()->velocity(), Vec3(0));
}

// The local variant: lit where the flame touches, cleaned up by clone name.
class GrenadeGasTest : public ExplosionForces {
 protected:
  GrenadeGas& gas(const std::string& name, float fuse = 0.5f) {
    SceneObject& o = world->createObject(name);
    o.addComponent<SphereCollider>();
    SceneObject& fuseFx = world->createObject("Fuse", &o);
    fuseFx.setActive(false);
    auto& g = o.addComponent<GrenadeGas>();
    g.explosionSpeed = fuse;
    g.radius = 2;
    g.power = 10;
    g.explosionVFX = TemplateRef(world->content().objectTemplate("Boom"));
    g.sumbumenyala = fuseFx;
    return g;
  }
};

TEST_F(GrenadeGasTest, OnlyCopiesOfTheThreeThrownTemplatesRemoveThemselves) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {"petasandefaultVariant(Clone)", true},  {"fireworklemparVariant(Clone)", true},
      {"petasanasapbiruVariant(Clone)", true}, {"petasandefaultVariant", false},
      {"PetasandefaultVariant(Clone)", false}, {"roketVariant(Clone)", false},
  };
  LogCapture logs(world->log());
  SceneObject& flame = world->createObject("Flame");
  flame.setTag("tebakanbakar");
  std::vector<Ref<SceneObject>> objects;
  for (const Case& c : cases) {
    GrenadeGas& g = gas(c.name);
    objects.emplace_back(g.object());
    world->step(0.01);
    for (int i = 0; i < 4; ++i) g.onParticleHit(flame);
  }
  EXPECT_EQ(logs.count("kode berhasil!!!"), 6);  // once per ignition
  for (int i = 0; i < 80; ++i) world->step(0.01);
  EXPECT_EQ(world->findAll<EffectMarker>().size(), 6u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(!objects[i], cases[i].removed) << cases[i].name;
    if (objects[i]) {
      EXPECT_TRUE(objects[i]->getComponent<GrenadeGas>()->alreadymenyala);
    }
  }
}

TEST_F(GrenadeGasTest, UntaggedFlameDoesNothing) {
  GrenadeGas& g = gas("petasandefaultVariant(Clone)");
  SceneObject& other = world->createObject("Torch");
  world->step(0.01);
  g.onParticleHit(other);
  for (int i = 0; i < 80; ++i) world->step(0.01);
  EXPECT_FALSE(g.alreadymenyala);
  EXPECT_TRUE(world->findAll<EffectMarker>().empty());
}

}  // namespace
}  // namespace fw
