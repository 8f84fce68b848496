// Staged rockets and the firecracker chain across peers: ignition by flame,
// stage times, burst effects and which copies go, forces, removal by the owner.
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/fireworks/BeracapPetasanRoket.h"
#include "game/fireworks/PetasanRoket.h"
#include "game/fireworks/PetasanRoketPas.h"
#include "game/fireworks/petasanberacap.h"
#include "tests/fireworks_stages/PeersFixture.h"

namespace fw {

// Templates name Marker as a JSON component type, here and in StashRecallTest.cpp, which relies on
// this registration because it has none of its own.
FW_REGISTER_TYPE(Marker);

namespace {

// Delays in seconds that follow one another from ignition. With the defaults the fuse ends at 0.5,
// the burst comes at 0.5 + 0.4 = 0.9, and a free-standing burst copy goes at 0.9 + 1.0 = 1.9. The
// tests step the clock to just before or after these sums, so changing a default shifts what they
// must wait for.
struct Stages {
  std::string vfx = "Eff_FireWorks_05_oneShot";
  float pertama = 0.5f, kedua = 0.4f, ketiga = 1.0f;
  float radius = 0, power = 0, movSpeed = 300;
};

// A networked rocket of class `type` named `name`, with fuse sparks, smoke trail
// and (for the rocket that bursts in place) its own burst object and mesh.
std::string rocket(const std::string& name, const std::string& type, const Stages& s) {
  // This class gets no NetworkingView, so its test instantiates a copy in each world by hand
  // instead of calling spawn().
  const bool local = type == "BeracapPetasanRoket";
  const bool own = type == "PetasanRoketPas";
  // Names are pasted in unescaped, so they must not contain quotes or backslashes. std::to_string
  // writes 0.5f as 0.500000, which is a valid JSON number.
  std::string c = R"({"type": ")" + type + R"(", "petasan": {"object": ")" + name + R"("},
      "movSpeed": )" +
                  std::to_string(s.movSpeed) + R"(, "explosionpertama": )" + std::to_string(s.pertama) +
                  R"(, "explosionkedua": )" + std::to_string(s.kedua) + R"(, "explosionketiga": )" +
                  std::to_string(s.ketiga) + R"(, "radius": )" + std::to_string(s.radius) + R"(, "power": )" +
                  std::to_string(s.power) + R"(, "sumbumenyala": {"object": ")" + name +
                  R"(/Sparks"}, "asaptrail": {"object": ")" + name + R"(/Trail"})";
  // The same key holds two kinds of value: a path to the rocket's own Burst child for
  // PetasanRoketPas, and a template name for the other classes. A copy made from a template is a
  // separate object, so it can be counted after the rocket is gone.
  if (own)
    c += R"(, "explosionVFX": {"object": ")" + name + R"(/Burst"}, "meshpetasan": {"object": ")" + name + R"("})";
  else
    c += R"(, "explosionVFX": ")" + s.vfx + R"(")";
  if (local) c += R"(, "MeshPetasan": {"object": ")" + name + R"("})";
  c += "}";
  // The root has exactly one collider, and the force test depends on that when it expects one push
  // on the rocket itself. The three children start inactive, so finding one active later proves
  // that a stage switched it on.
  return R"({"name": ")" + name + R"(", "components": [)" +
         (local ? std::string() : R"({"type": "NetworkingView"}, )") +
         R"({"type": "Marker"}, {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
          {"type": "MeshRenderer", "mesh": "sphere"}, )" +
         c + R"(], "children": [{"name": "Sparks", "active": false}, {"name": "Trail", "active": false},
          {"name": "Burst", "active": false}]})";
}

// The Marker is what lets Peer::count() find a copy; without it every count would be 0.
std::string effect(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Marker"}]})";
}

class StagedRockets : public PeersFixture {
 protected:
  // Covers every template name that a rocket in these tests may burst into, including
  // Eff_FireWorks_06_oneShot, which the rockets are expected to leave behind.
  StagedRockets() {
    for (const char* n :
         {"Eff_FireWorks_01_oneShot", "Eff_FireWorks_02_oneShot", "Eff_FireWorks_03_oneShot",
          "Eff_FireWorks_04_oneShot", "Eff_FireWorks_05_oneShot", "Eff_FireWorks_09_oneShot",
          "Eff_FireWorks_14_oneShot", "Eff_FireWorks_15_oneShot", "roketbombanyakVariant", "Eff_FireWorks_06_oneShot"})
      writeTemplate(n, effect(n));
  }

  // Gives null when the world has no such object or the object lacks T. Tests that dereference the
  // result directly must first step long enough for the spawn to arrive, about 0.1 s on a peer
  // other than the owner.
  template <class T>
  static T* on(Peer& p, const std::string& name) {
    SceneObject* o = p.world->findByName(name);
    return o ? o->getComponent<T>() : nullptr;
  }
  // Calls the hit handler directly, with no emitter or physics involved, so ignition happens at a
  // known moment. All hits land between two frames, before any network call can travel. Each call
  // leaves another Flame object in the world.
  void light(Peer& p, Component& c, int particles = 1) {
    World::Scope scope(*p.world);
    SceneObject& f = flame(p);
    for (int i = 0; i < particles; ++i) c.onParticleHit(f);
  }
  // Traced explosion forces per body name, in one world.
  static std::function<void()> countForces(World& w, std::map<std::string, int>& out) {
    // The listener keeps a reference to the map, so the map must live until the returned function
    // has been called.
    const int id = w.trace().addListener([&out](const EventTrace::Fields& line) {
      if (line["ev"] == "explosion_force") ++out[line["name"].get<std::string>()];
    });
    return [&w, id] { w.trace().removeListener(id); };
  }
};

// Times below count from the ignition on B, who does not own the rocket. The call reaches A and C
// through the server, two hops of 0.05 s, so B bursts at 0.9 and the others at about 1.0.
TEST_F(StagedRockets, FlameOnOnePeerRunsEveryCopysStagesOnceThenTheOwnerRemovesIt) {
  writeTemplate("Roket", rocket("Roket", "PetasanRoket", Stages{}));
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  Peer& c = join("Cy");
  spawn(a, "Roket");
  step(0.3);
  PetasanRoket* onB = on<PetasanRoket>(b, "Roket(Clone)");
  ASSERT_NE(onB, nullptr);
  EXPECT_FALSE(onB->view->isMine());
  light(b, *onB, 20);  // a whole burst of flame in one frame: one call
  EXPECT_TRUE(onB->alreadymenyala);
  EXPECT_TRUE(onB->sumbumenyala->activeInHierarchy());

  step(0.45);  // the fuse still burns: no launch by creation or ignition
  EXPECT_EQ(onB->getComponent<RigidBody>()->velocity(), Vec3(0));
  EXPECT_FALSE(onB->asaptrail->activeInHierarchy());
  // At 0.55 s the 0.5 s fuse has ended on B: sparks off, trail on, and thrust along z, since
  // spawn() uses the identity rotation.
  step(0.1);
  EXPECT_FALSE(onB->sumbumenyala->activeInHierarchy());
  EXPECT_TRUE(onB->asaptrail->activeInHierarchy());
  EXPECT_GT(onB->getComponent<RigidBody>()->velocity().z, 1.0f);

  step(0.3);  // 0.85 s
  EXPECT_EQ(b.count("Eff_FireWorks_05_oneShot(Clone)"), 0);
  step(0.1);  // 0.95 s: B burst at 0.9
  EXPECT_EQ(b.count("Eff_FireWorks_05_oneShot(Clone)"), 1);
  step(0.1);  // 1.05 s: the others burst when the call arrived, about 0.1 s after B
  for (Peer* p : {&a, &b, &c}) {
    EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 1) << p->world->options().name;
    EXPECT_NE(p->world->findByName("Roket(Clone)"), nullptr);
  }
  step(0.1);  // the owner removes it 0.1 s after its own burst at the latest
  EXPECT_EQ(a.world->findByName("Roket(Clone)"), nullptr);
  // Gives the owner's removal time to cross the network to B and C.
  step(0.2);
  for (Peer* p : {&a, &b, &c}) {
    EXPECT_EQ(p->world->findByName("Roket(Clone)"), nullptr) << p->world->options().name;
    EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 1);  // outlives the rocket
    EXPECT_EQ(p->errors(), "");
  }
  step(0.8);  // 2.15 s: every copy went explosionketiga after its burst
  for (Peer* p : {&a, &b, &c}) EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 0);
}

// Unlike the tests that use light(), this one sends real particles through collision, so it also
// covers the path from emitter to hit handler.
TEST_F(StagedRockets, OnlyParticlesOfATaggedFlameLightTheRocket) {
  writeTemplate("Roket", rocket("Roket", "PetasanRoket", Stages{}));
  for (const char* tag : {"tebakanbakar", "Untagged"}) {
    // All 40 particles leave at once at speed 6, and lifetimeLoss 1 ends a particle at its first
    // hit.
    writeTemplate(std::string("Flame") + tag, R"({"name": "Flame", "tag": ")" + std::string(tag) + R"(",
        "components": [{"type": "ParticleEmitter", "rateOverTime": 0, "startLifetime": 2, "startSpeed": 6,
        "simulationSpace": "World", "shape": {"type": "Cone", "radius": 0.02, "angle": 2},
        "bursts": [{"time": 0, "count": 40}], "collision": {"enabled": true, "lifetimeLoss": 1}}]})");
  }
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  for (const char* tag : {"Untagged", "tebakanbakar"}) {
    SCOPED_TRACE(tag);
    spawn(a, "Roket");
    step(0.2);
    {
      // The flame exists in B's world alone, so A can learn of the ignition only through the
      // network. It sits 2 above the rocket and points straight down.
      World::Scope scope(*b.world);
      b.world->instantiate(std::string("Flame") + tag, Vec3(0, 2, 0), lookRotation({0, -1, 0}, {0, 0, 1}));
    }
    // The particles need about 1.9 / 6 = 0.32 s to reach the collider and the call another 0.1 s
    // to reach A. Both fit in 0.6 s, well before the burst could remove the rocket.
    step(0.6);
    const bool lit = std::string(tag) == "tebakanbakar";
    for (Peer* p : {&a, &b}) {
      PetasanRoket* r = on<PetasanRoket>(*p, "Roket(Clone)");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->alreadymenyala, lit) << p->world->options().name;
    }
    // The unlit rocket must go before the next round, because findByName would otherwise have two
    // objects named Roket(Clone) to choose from.
    if (!lit) {
      World::Scope scope(*a.world);
      a.net().destroy(*a.world->findByName("Roket(Clone)"));
      step(0.3);
    }
  }
  // Now 2.1 s after the tagged flame appeared. B was lit at about 0.32, burst at about 1.22 and
  // drops its copy at about 2.22, so a longer step here would find no copy.
  step(1.5);
  for (Peer* p : {&a, &b}) EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 1) << "one chain from many particles";
}

// B and C light the rocket before either call arrives. Each runs its own chain and then the
// other's, and A runs both, so every world bursts twice: on B and C at 0.9 and about 1.0, on A
// twice at about 1.0.
TEST_F(StagedRockets, TwoIgnitionsThatCrossBurstTwiceOnEveryPeer) {
  Stages s;
  s.ketiga = 5;
  writeTemplate("Roket", rocket("Roket", "PetasanRoket", s));
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  Peer& c = join("Cy");
  spawn(a, "Roket");
  step(0.3);
  light(b, *on<PetasanRoket>(b, "Roket(Clone)"));
  light(c, *on<PetasanRoket>(c, "Roket(Clone)"));
  step(1.1);
  for (Peer* p : {&a, &b, &c}) EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 2) << p->world->options().name;
}

TEST_F(StagedRockets, BurstCopiesOfTheNineKnownTemplatesGoAndOthersStay) {
  const std::vector<std::pair<std::string, bool>> table = {
      {"Eff_FireWorks_05_oneShot", true}, {"Eff_FireWorks_14_oneShot", true}, {"Eff_FireWorks_15_oneShot", true},
      {"Eff_FireWorks_09_oneShot", true}, {"roketbombanyakVariant", true},    {"Eff_FireWorks_01_oneShot", true},
      {"Eff_FireWorks_02_oneShot", true}, {"Eff_FireWorks_03_oneShot", true}, {"Eff_FireWorks_04_oneShot", true},
      {"Eff_FireWorks_06_oneShot", false}};
  // Each rocket gets its own name, so one world can hold all ten and findByName still picks the
  // right one. With movSpeed 0 they stay at their places 10 apart.
  for (size_t i = 0; i < table.size(); ++i) {
    Stages s;
    s.vfx = table[i].first;
    s.ketiga = 0.5f;
    s.movSpeed = 0;
    writeTemplate("Roket" + std::to_string(i), rocket("Roket" + std::to_string(i), "PetasanRoket", s));
  }
  Peer& a = join("Ann");
  for (size_t i = 0; i < table.size(); ++i) spawn(a, "Roket" + std::to_string(i), {float(i) * 10, 0, 0});
  step(0.1);
  for (size_t i = 0; i < table.size(); ++i) light(a, *on<PetasanRoket>(a, "Roket" + std::to_string(i) + "(Clone)"));
  step(1.0);  // burst at 0.9
  for (const auto& [name, removed] : table) EXPECT_EQ(a.count(name + "(Clone)"), 1) << name;
  // At 1.5 s the copies due at 0.9 + 0.5 = 1.4 are gone.
  step(0.5);
  for (const auto& [name, removed] : table) EXPECT_EQ(a.count(name + "(Clone)"), removed ? 0 : 1) << name;
}

TEST_F(StagedRockets, BurstPushesEachBodyOncePerOwnColliderInRangeAndTheChainPushesNone) {
  Stages s;
  s.radius = 3;
  s.power = 50;
  s.movSpeed = 0;
  writeTemplate("Roket", rocket("Roket", "PetasanRoket", s));
  writeTemplate(
      "Chain",
      R"({"name": "Chain", "components": [{"type": "NetworkingView"}, {"type": "RigidBody", "useGravity": false},
      {"type": "SphereCollider", "radius": 0.1},
      {"type": "petasanberacap", "petasan": {"object": "Chain"}, "explosionpertama": 0.5, "explosionkedua": 0.4,
       "explosionketiga": 0.3, "radius": 3, "power": 50, "sumbumenyala": {"object": "Chain/Sparks"},
       "explosionVFX": {"object": "Chain/Burst"}, "menyala": {"object": "Chain/Burning"}}],
      "children": [{"name": "Sparks", "active": false}, {"name": "Burst", "active": false},
                   {"name": "Burning", "active": false}]})");
  // The body's own object has two colliders and its child Lid has a third. The expected count of 2
  // for Near shows that the child's collider adds no push.
  writeTemplate("Crate", R"({"name": "Crate", "components": [{"type": "RigidBody", "useGravity": false},
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "SphereCollider", "radius": 0.3}],
      "children": [{"name": "Lid", "position": [0, 0.4, 0], "components": [{"type": "BoxCollider"}]}]})");
  Peer& a = join("Ann");
  World::Scope scope(*a.world);
  // With radius 3, the crate at 2 is in range and the one at 8 is not. The new names keep the two
  // apart in the force map, which is keyed by body name.
  a.world->instantiate("Crate", Vec3(2, 0, 0)).setName("Near");
  a.world->instantiate("Crate", Vec3(8, 0, 0)).setName("Far");
  for (const char* kind : {"Roket", "Chain"}) {
    SCOPED_TRACE(kind);
    std::map<std::string, int> forces;
    auto stop = countForces(*a.world, forces);
    SceneObject* fw = spawn(a, kind);
    step(0.1);
    if (std::string(kind) == "Roket")
      light(a, *fw->getComponent<PetasanRoket>());
    else
      light(a, *fw->getComponent<petasanberacap>());
    step(1.5);
    stop();
    if (std::string(kind) == "Roket") {
      // Comparing the whole map also proves that Far got no push. The chain has the same radius
      // and power, yet must leave the map empty, even for its own body.
      EXPECT_EQ(forces, (std::map<std::string, int>{{"Near", 2}, {"Roket(Clone)", 1}}));
    } else {
      EXPECT_TRUE(forces.empty());
    }
  }
}

TEST_F(StagedRockets, RocketThatBurstsInPlaceShowsItsOwnBurstThenGoesAfterTheThirdDelay) {
  Stages s;
  s.ketiga = 0.5f;
  writeTemplate("Pas", rocket("Pas", "PetasanRoketPas", s));
  // The first template is already written as text, so reusing the struct does not change it.
  s.ketiga = 0;
  writeTemplate("Pas0", rocket("Pas0", "PetasanRoketPas", s));
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  spawn(a, "Pas");
  spawn(a, "Pas0", {20, 0, 0});
  step(0.3);
  PetasanRoketPas* onB = on<PetasanRoketPas>(b, "Pas(Clone)");
  light(b, *onB);
  light(a, *on<PetasanRoketPas>(a, "Pas0(Clone)"));
  step(0.95);  // both burst at 0.9 where they were lit
  EXPECT_TRUE(onB->explosionVFX->activeInHierarchy());
  EXPECT_FALSE(onB->asaptrail->activeInHierarchy());
  EXPECT_FALSE(onB->meshpetasan->enabled());
  EXPECT_EQ(a.world->findByName("Pas0(Clone)"), nullptr) << "no wait: the owner asks the frame after the burst";
  EXPECT_NE(b.world->findByName("Pas(Clone)"), nullptr);
  step(0.3);
  EXPECT_NE(a.world->findByName("Pas(Clone)"), nullptr);
  // Now 1.75 s. A burst at about 1.0 and asked at about 1.5, and the removal then needs time to
  // reach B. onB points into the removed rocket from here on, so it must not be used again.
  step(0.5);  // the owner asked 0.5 s after its own burst and removed it everywhere
  for (Peer* p : {&a, &b}) {
    EXPECT_EQ(p->world->findByName("Pas(Clone)"), nullptr);
    EXPECT_EQ(p->count("Eff_FireWorks_05_oneShot(Clone)"), 0);  // no free-standing copy
  }
}

// Both worlds hold their own copies, but only A's are lit, so anything that changes on B would
// mean the ignition had leaked across.
TEST_F(StagedRockets, LocalRocketBurstsOnlyWhereItWasLitAndRemovesOnlyTheFiveBigBursts) {
  Stages big;
  big.vfx = "Eff_FireWorks_14_oneShot";
  big.ketiga = 0.3f;
  writeTemplate("Lokal", rocket("Lokal", "BeracapPetasanRoket", big));
  Stages small = big;
  small.vfx = "Eff_FireWorks_01_oneShot";
  writeTemplate("Kecil", rocket("Kecil", "BeracapPetasanRoket", small));
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  for (Peer* p : {&a, &b}) {
    World::Scope scope(*p->world);
    p->world->instantiate("Lokal");
    p->world->instantiate("Kecil", Vec3(10, 0, 0));
  }
  BeracapPetasanRoket* lit = on<BeracapPetasanRoket>(a, "Lokal(Clone)");
  light(a, *lit);
  light(a, *on<BeracapPetasanRoket>(a, "Kecil(Clone)"));
  step(0.95);
  EXPECT_EQ(a.world->findByName("Lokal(Clone)"), nullptr);
  EXPECT_EQ(a.count("Eff_FireWorks_14_oneShot(Clone)"), 1);
  EXPECT_NE(b.world->findByName("Lokal(Clone)"), nullptr);
  EXPECT_FALSE(b.world->findByName("Lokal(Clone)")->getComponent<BeracapPetasanRoket>()->alreadymenyala);
  EXPECT_EQ(b.count("Eff_FireWorks_14_oneShot(Clone)"), 0);
  // At 1.3 s the big burst, due at 0.9 + 0.3 = 1.2, is gone.
  step(0.35);
  EXPECT_EQ(a.count("Eff_FireWorks_14_oneShot(Clone)"), 0);
  EXPECT_EQ(a.count("Eff_FireWorks_01_oneShot(Clone)"), 1);  // not one of the five
}

TEST_F(StagedRockets, ChainBurnsInThreeStagesAndIsRemovedByTheOwner) {
  // The J delimiter is needed because the text contains (Clone) followed by a quote, which would
  // end a plain raw string early.
  writeTemplate("Chain", R"J({"name": "Chain", "components": [{"type": "NetworkingView"},
      {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
      {"type": "petasanberacap", "petasan": {"object": "Chain"}, "movSpeed": 200, "explosionpertama": 0.5,
       "explosionkedua": 0.4, "explosionketiga": 0.3, "sumbumenyala": {"object": "Chain/Sparks"},
       "explosionVFX": {"object": "Chain/Eff_FireWorks_05_oneShot(Clone)"}, "menyala": {"object": "Chain/Burning"}}],
      "children": [{"name": "Sparks", "active": false}, {"name": "Eff_FireWorks_05_oneShot(Clone)", "active": false},
                   {"name": "Burning", "active": false}]})J");
  Peer& a = join("Ann");
  Peer& b = join("Bob");
  spawn(a, "Chain");
  step(0.3);
  petasanberacap* onB = on<petasanberacap>(b, "Chain(Clone)");
  light(b, *onB);
  step(0.55);
  EXPECT_FALSE(onB->sumbumenyala->activeInHierarchy());
  EXPECT_GT(onB->getComponent<RigidBody>()->velocity().z, 1.0f);
  EXPECT_FALSE(onB->menyala->activeInHierarchy());
  step(0.4);  // 0.95
  EXPECT_TRUE(onB->menyala->activeInHierarchy());
  // The reference tests false once its object is destroyed, which is how the end of stage three
  // shows below. The assert guards the dereference on the next line.
  ASSERT_TRUE(onB->explosionVFX);
  EXPECT_TRUE(onB->explosionVFX->activeInHierarchy());
  step(0.3);  // 1.25: stage 3 at 1.2 drops the burst child
  EXPECT_FALSE(onB->explosionVFX);
  EXPECT_TRUE(onB->menyala->activeInHierarchy());
  // A runs about 0.1 s behind B, so its third stage comes at about 1.3 s. By 1.55 s its removal
  // has reached both worlds, and onB is no longer valid.
  step(0.3);
  for (Peer* p : {&a, &b}) {
    EXPECT_EQ(p->world->findByName("Chain(Clone)"), nullptr);
    EXPECT_EQ(p->errors(), "");
  }
}

}  // namespace
}  // namespace fw
