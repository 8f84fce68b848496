// Fuse wires across peers: the spark runs from a lit firework at the wire's
// speed and lights the next, in the same order on every peer, once each.
#include <map>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/fireworks/FuseWire.h"
#include "game/fireworks/FuseWireLayer.h"
#include "game/fireworks/PetasanRoket.h"
#include "tests/fireworks_stages/PeersFixture.h"
#include "tests/fireworks_stages/TestFireworks.h"

namespace fw {

namespace {

const char* kWire = R"({"name": "Wire", "components": [{"type": "NetworkingView"},
    {"type": "FuseWire", "speed": 1.0, "burntSeconds": 1, "sparks": "Spark",
     "unburnt": {"object": "Wire/Utuh"}, "burnt": {"object": "Wire/Hangus"}}],
    "children": [{"name": "Utuh", "components": [{"type": "LineRenderer"}]},
                 {"name": "Hangus", "components": [{"type": "LineRenderer", "enabled": false}]}]})";

struct Ignition {
  std::string name;
  double t;
};

}  // namespace

class FuseWires : public PeersFixture {
 protected:
  FuseWires() {
    writeTemplate("Spark", R"({"name": "Spark", "components": [{"type": "Marker"}]})");
    writeTemplate("Wire", kWire);
    for (const char* n : {"A", "B", "C"}) writeTemplate(n, test::slowRocket(n));
    writeTemplate("D", test::localCracker("D"));
  }

  // Every "firework_lit" line of one world, in order.
  std::function<void()> recordIgnitions(World& w, std::vector<Ignition>& out) {
    const int id = w.trace().addListener([&out](const EventTrace::Fields& line) {
      if (line["ev"] == "firework_lit") out.push_back({line["name"].get<std::string>(), line["t"].get<double>()});
    });
    return [&w, id] { w.trace().removeListener(id); };
  }

  FuseWire* lay(Peer& owner, SceneObject& from, SceneObject& to) {
    World::Scope scope(*owner.world);
    SceneObject* w = owner.net().instantiate("Wire", from.transform().position(), identityRotation());
    auto* wire = w->getComponent<FuseWire>();
    w->getComponent<NetworkingView>()->rpc("SambungSumbu", int(from.getComponent<NetworkingView>()->id()),
                                           int(to.getComponent<NetworkingView>()->id()));
    return wire;
  }

  static PetasanRoket* rocketOn(Peer& p, const std::string& name) {
    SceneObject* o = p.world->findByName(name);
    return o ? o->getComponent<PetasanRoket>() : nullptr;
  }
};

TEST_F(FuseWires, AChainLightsInOrderAtTheWiresSpeedOnEveryPeerOnceEach) {
  Peer& ann = join("Ann");
  Peer& bob = join("Bob");
  Peer& cy = join("Cy");
  std::map<std::string, std::vector<Ignition>> seen;
  std::vector<std::function<void()>> stops;
  for (Peer* p : {&ann, &bob, &cy}) stops.push_back(recordIgnitions(*p->world, seen[p->world->options().name]));

  // A at 0, B 2 m on, C 3 m past B, D (lit where it is) 1 m past C; Bob lays the wires.
  SceneObject* a = spawn(ann, "A", {0, 1, 0});
  SceneObject* b = spawn(ann, "B", {2, 1, 0});
  SceneObject* c = spawn(cy, "C", {2, 1, 3});
  SceneObject* d = spawn(cy, "D", {3, 1, 3});
  step(0.3);
  auto onBob = [&](SceneObject* o) { return bob.world->findByName(o->name()); };
  FuseWire* ab = lay(bob, *onBob(a), *onBob(b));
  FuseWire* bc = lay(bob, *onBob(b), *onBob(c));
  FuseWire* cd = lay(bob, *onBob(c), *onBob(d));
  step(0.3);
  for (Peer* p : {&ann, &bob, &cy}) EXPECT_EQ(p->world->findAll<FuseWire>().size(), 3u) << p->world->options().name;
  EXPECT_TRUE(ab->joined());
  EXPECT_FALSE(ab->lit());

  // Cy's flame lights A; nobody else's wire or firework is touched.
  {
    World::Scope scope(*cy.world);
    SceneObject& f = flame(cy);
    rocketOn(cy, "A(Clone)")->onParticleHit(f);
  }
  step(9.0);
  for (auto& stop : stops) stop();

  for (Peer* p : {&ann, &bob, &cy}) {
    const std::string who = p->world->options().name;
    const std::vector<Ignition>& lit = seen[who];
    ASSERT_EQ(lit.size(), 4u) << who;
    EXPECT_EQ(lit[0].name, "A(Clone)") << who;
    EXPECT_EQ(lit[1].name, "B(Clone)") << who;
    EXPECT_EQ(lit[2].name, "C(Clone)") << who;
    EXPECT_EQ(lit[3].name, "D(Clone)") << who;
    // 2 m, 3 m and 1 m at 1 m/s, give or take the calls' trips (0.05 s one way)
    // and a frame or two.
    EXPECT_NEAR(lit[1].t - lit[0].t, 2.0, 0.25) << who;
    EXPECT_NEAR(lit[2].t - lit[1].t, 3.0, 0.25) << who;
    EXPECT_NEAR(lit[3].t - lit[2].t, 1.0, 0.25) << who;
    EXPECT_EQ(p->errors(), "") << who;
  }
  // The owner of the wires decides, by its own clock: the spark sets off in
  // the frame Bob sees A lit and takes 2 s (each world keeps its own time).
  EXPECT_NEAR(seen["Bob"][1].t - seen["Bob"][0].t, 2.0, 0.02);
  EXPECT_TRUE(rocketOn(ann, "C(Clone)")->alreadymenyala);
  // Burnt wires go from the room after their burntSeconds.
  for (Peer* p : {&ann, &bob, &cy}) EXPECT_EQ(p->world->findAll<FuseWire>().size(), 0u) << p->world->options().name;
}

TEST_F(FuseWires, TheSparkRunsAlongTheWireAndTheBurntPartDarkens) {
  Peer& ann = join("Ann");
  SceneObject* a = spawn(ann, "A", {0, 1, 0});
  SceneObject* b = spawn(ann, "B", {4, 1, 0});
  step(0.1);
  FuseWire* w = lay(ann, *a, *b);
  step(0.1);
  const auto lines = w->object().getComponentsInChildren<LineRenderer>(true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(w->unburnt->enabled());
  EXPECT_FALSE(w->burnt->enabled());
  {
    World::Scope scope(*ann.world);
    SceneObject& f = flame(ann);
    a->getComponent<PetasanRoket>()->onParticleHit(f);
  }
  step(1.0);
  ASSERT_TRUE(w->lit());
  EXPECT_NEAR(w->progress(), 0.25f, 0.02f);
  EXPECT_EQ(ann.count("Spark(Clone)"), 1);  // the sparks run with it
  EXPECT_TRUE(w->burnt->enabled());
  EXPECT_NEAR(w->burnt->positions.back().x, 1.0f, 0.1f);
  EXPECT_NEAR(w->unburnt->positions.front().x, 1.0f, 0.1f);
  EXPECT_FALSE(b->getComponent<PetasanRoket>()->alreadymenyala);
  step(3.1);
  EXPECT_TRUE(w->arrived());
  EXPECT_TRUE(b->getComponent<PetasanRoket>()->alreadymenyala);
  EXPECT_EQ(ann.count("Spark(Clone)"), 0);
  EXPECT_FALSE(w->unburnt->enabled());
  EXPECT_EQ(ann.errors(), "");
}

// Which firework "Fire" picks: facing it, within reach, not lit, of the room.
TEST(FuseWireAim, TheFireworkNearestTheMiddleOfTheViewWithinReach) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  SceneObject& cam = world.createObject("Cam");
  std::vector<FusedFirework*> fireworks;
  struct Case {
    Vec3 at;
    bool networked;
  };
  const std::vector<Case> cases = {
      {{0.5f, 0, 5}, true},    // 5.7 degrees off
      {{0.1f, 0, 8}, true},    // nearer the middle but out of reach
      {{0, 0, -3}, true},      // behind
      {{0.05f, 0, 3}, false},  // in the middle, but not of the room
  };
  for (const Case& c : cases) {
    SceneObject& o = world.createObject("F");
    o.transform().setPosition(c.at);
    if (c.networked) o.addComponent<NetworkingView>().viewId = int(1 + fireworks.size());
    fireworks.push_back(&o.addComponent<PetasanRoket>());
  }
  EXPECT_EQ(fireworkInView(cam.transform(), fireworks, 6, 20), fireworks[0]);
  fireworks[0]->alreadymenyala = true;  // lit: no longer picked
  EXPECT_EQ(fireworkInView(cam.transform(), fireworks, 6, 20), nullptr);
  EXPECT_EQ(fireworkInView(cam.transform(), fireworks, 10, 20), fireworks[1]);
}

}  // namespace fw
