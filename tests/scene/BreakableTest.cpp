// A crate on the ground breaks once when a burst goes off close to it, and
// its pieces go; weak or far pushes and hard landings leave it whole.
#include "game/scene/Breakable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace fw {
namespace {

constexpr double kDt = 1.0 / 60;

// The pointers are plain ones into objects owned by the world, so they are valid only as long as
// the crate exists.
struct CrateWorld {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  SceneObject* crate = nullptr;
  RigidBody* body = nullptr;
  Breakable* breakable = nullptr;

  // The ground's top is at y = 0, since it is 1 thick and centred at -0.5. A crate 0.6 high
  // therefore rests with its centre at 0.3, the default height. A larger height leaves it still
  // falling when the constructor returns.
  explicit CrateWorld(float height = 0.3f) {
    SceneObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({40, 1, 40});

    crate = &world.createObject("Crate");
    crate->transform().setPosition({0, height, 0});
    crate->transform().setEulerAngles({0, 30, 0});
    auto& look = crate->addComponent<MeshRenderer>();
    look.mesh = Mesh::box(Vec3(0.6f));
    look.color = Color(0.6f, 0.4f, 0.2f, 1);
    crate->addComponent<BoxCollider>().setSize(Vec3(0.6f));
    body = &crate->addComponent<RigidBody>();
    body->setMass(1);
    breakable = &crate->addComponent<Breakable>();
    steps(30);  // it settles
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Bursts as the fireworks do: an impulse away from a point below the centre.
  void burst(Vec3 centre, float power, float radius) {
    body->addExplosionForce(power, centre, radius, 1, ForceMode::Impulse);
  }
  // Goes by the object name, so the crate's own body is not counted. The comparison adds 0 or 1.
  int piecesInWorld() const {
    int n = 0;
    for (RigidBody* b : world.findAll<RigidBody>()) n += b->object().name() == "Crate piece";
    return n;
  }
};

TEST(Breakable, ACloseBurstBreaksItOnceIntoPiecesThatFlyApartShrinkAndGoWithIt) {
  CrateWorld w;
  ASSERT_FALSE(w.breakable->broken());
  w.burst({1, 0.1f, 0}, 3, 4);
  w.steps(2);
  ASSERT_TRUE(w.breakable->broken());
  ASSERT_EQ(w.breakable->pieces().size(), 8u);
  EXPECT_EQ(w.piecesInWorld(), 8);
  EXPECT_FALSE(w.crate->getComponent<MeshRenderer>()->enabled()) << "the whole crate is no longer drawn";
  EXPECT_FALSE(w.crate->getComponent<BoxCollider>()->inPhysicsWorld()) << "nor in the way";
  for (const auto& p : w.breakable->pieces()) {
    ASSERT_TRUE(p);
    auto* look = p->getComponentInChildren<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->color, Color(0.6f, 0.4f, 0.2f, 1)) << "a piece looks like the crate";
    // The crate is halved along each axis: 2 * 2 * 2 = 8 pieces, each 0.6 / 2 = 0.3 wide with an
    // eighth of the mass.
    EXPECT_NEAR(look->mesh->boundsMax().x - look->mesh->boundsMin().x, 0.3f, 1e-4f);
    EXPECT_NEAR(p->getComponent<RigidBody>()->mass(), 1.0f / 8, 1e-6f);
  }
  // They fly apart: away from the crate's middle, which was at the origin.
  w.steps(10);
  // A piece's centre starts about 0.26 from the crate's middle (0.15 along each axis), so an
  // average above 0.35 needs real outward movement.
  float spread = 0;
  for (const auto& p : w.breakable->pieces()) spread += glm::length(p->transform().position() - Vec3(0, 0.3f, 0));
  EXPECT_GT(spread / 8, 0.35f);

  // A second burst breaks nothing more.
  w.burst({0.5f, 0.1f, 0}, 3, 4);
  // Calls the break directly as well, so both ways in are shown to do nothing the second time.
  w.breakable->Break();
  w.steps(2);
  EXPECT_EQ(w.breakable->pieces().size(), 8u);
  EXPECT_EQ(w.piecesInWorld(), 8);

  // In the last second they shrink away, then they go, and the crate too.
  const Ref<SceneObject> crate = w.crate;
  // A Ref turns false once its object is destroyed, so it can still be asked after the pieces are
  // gone, where a plain pointer could not.
  const Ref<SceneObject> first = w.breakable->pieces().front();
  // Subtracts the steps already run since the break, to land about half a second before the pieces
  // go. That is midway through the shrinking, hence a scale between 0.2 and 0.8.
  w.steps(int((w.breakable->pieceSeconds - 0.5) / kDt) - 12);
  ASSERT_TRUE(first);
  // The scale is read from the piece's child, not from the piece itself.
  const float shrunk = first->transform().children().front()->localScale().x;
  EXPECT_GT(shrunk, 0.2f);
  EXPECT_LT(shrunk, 0.8f);
  w.steps(int(0.6 / kDt));
  EXPECT_FALSE(first);
  EXPECT_FALSE(crate);
  EXPECT_EQ(w.piecesInWorld(), 0);
}

// The first two cases do break the crate. They mark the other side of the limit, so the cases that
// stay whole differ from them in distance, strength or kind of push.
TEST(Breakable, WeakOrFarPushesAndHardLandingsLeaveItWhole) {
  struct Case {
    const char* what;
    float startHeight;
    std::function<void(CrateWorld&)> act;
    bool breaks;
  } cases[] = {
      {"a firecracker's bang a metre away", 0.3f,
       [](CrateWorld& w) {
         w.burst({1, 0.1f, 0}, 3, 4);
       },
       true},
      {"a shove that starts it at 2 m/s", 0.3f,
       [](CrateWorld& w) {
         // No burst is involved: the sudden change of speed alone is enough to break it.
         w.body->setVelocity({2, 0, 0});
       },
       true},
      {"the same bang beyond its reach", 0.3f,
       [](CrateWorld& w) {
         // The centre is 5 m away and the radius is 4, so the crate gets no push.
         w.burst({5, 0.1f, 0}, 3, 4);
       },
       false},
      {"a weak push", 0.3f,
       [](CrateWorld& w) {
         // Same place and radius as the breaking burst, with a power of 0.8 in place of 3.
         w.burst({1, 0.1f, 0}, 0.8f, 4);
       },
       false},
      {"a fall from 4 m onto the ground", 4.3f, [](CrateWorld&) {}, false},
  };
  for (const Case& c : cases) {
    CrateWorld w(c.startHeight);
    c.act(w);
    // With the 30 steps in the constructor this makes 2 s, longer than the roughly 0.9 s a 4 m
    // fall takes under earth gravity, so the landing is included.
    w.steps(90);
    EXPECT_EQ(w.breakable->broken(), c.breaks) << c.what;
  }
}

}  // namespace
}  // namespace fw
