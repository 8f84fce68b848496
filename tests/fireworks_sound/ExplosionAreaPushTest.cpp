/*
 * Checks the push that explosion components give to nearby rigid bodies, and that a particle sound
 * component triggers it. The first tests call ApplyExplosionForce directly and read the velocity
 * right after it, without a further step, so the push has to change velocity at once. The last one
 * lets births in an emitter start the push, along the way the game's effects take.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/fireworks/ExplosionPhysicsForceEffect.h"
#include "game/fireworks/ExplosionPhysicsForceEffectPertama.h"
#include "game/fireworks/ExplosionPhysicsForceEffectTerakhir.h"
#include "game/fireworks/ExplosionPhysicsForceSuaraPetterRende.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "tests/fireworks_sound/FireworkSoundTest.h"

namespace fw::test {
namespace {

class AreaPush : public FireworkWorld {
 protected:
  // Without gravity a body at rest stays at rest, so a velocity found later comes from a push.
  RigidBody& body(Vec3 at, float mass = 1) {
    SceneObject& o = world->createObject("Crate");
    o.transform().setPosition(at);
    o.addComponent<SphereCollider>().setRadius(0.25f);
    auto& rb = o.addComponent<RigidBody>();
    rb.setMass(mass);
    rb.setUseGravity(false);
    return rb;
  }
  // Works as a distance from the burst because the tests using it put the burst at the origin and
  // the bodies on the x axis; on the negative side the sign flips.
  static float away(const RigidBody& rb) { return rb.velocity().x; }

  template <class T>
  void checkReach() {
    SCOPED_TRACE(typeOf<T>().name());
    SceneObject& o = world->createObject("Burst");
    T& push = o.addComponent<T>();
    RigidBody& near = body(Vec3(T::kRadius * 0.5f, 0, 0));
    // The collider's radius is 0.25, so even its near side is 0.75 outside the reach.
    RigidBody& far = body(Vec3(T::kRadius + 1, 0, 0));
    world->step(kDt);
    push.ApplyExplosionForce();
    EXPECT_EQ(push.lastPushed(), 1);
    EXPECT_GT(away(near), 0.1f);
    EXPECT_LT(away(near), T::kPower) << "a modest push: less than its power on a 1 kg body";
    EXPECT_GT(near.velocity().y, 0) << "lifted a little";
    EXPECT_EQ(far.velocity(), Vec3(0));
    world->destroy(o);
    world->destroy(near.object());
    world->destroy(far.object());
    // Lets the destruction happen before the next type is checked, so its count of pushed bodies
    // starts clean.
    world->step(kDt);
  }
};

TEST_F(AreaPush, EachCompanionPushesBodiesInItsRadiusAndNoneOutside) {
  checkReach<ExplosionPhysicsForceEffect>();
  checkReach<ExplosionPhysicsForceEffectPertama>();
  checkReach<ExplosionPhysicsForceEffectTerakhir>();
  checkReach<ExplosionPhysicsForceSuaraPetterRende>();
}

TEST_F(AreaPush, ABodyWithSeveralCollidersIsPushedOnceAndRepeatsWithinTheGapAreSkipped) {
  SceneObject& o = world->createObject("Burst");
  auto& push = o.addComponent<ExplosionPhysicsForceEffectPertama>();
  RigidBody& crate = body(Vec3(1, 0, 0));
  // The lid has a collider but no body of its own; as a child it belongs to the crate.
  SceneObject& lid = world->createObject("Lid", &crate.object());
  lid.transform().setLocalPosition(Vec3(0, 0.3f, 0));
  lid.addComponent<BoxCollider>();
  RigidBody& single = body(Vec3(-1, 0, 0));
  world->step(0.01);
  push.ApplyExplosionForce();
  const float once = away(crate);
  EXPECT_GT(once, 0);
  // The lone body mirrors the crate at the same distance. The tolerance leaves room for what the
  // lid changes, but not for a doubled push.
  EXPECT_NEAR(once, -away(single), 0.2f) << "two colliders, the push of one body";
  // Shorter than the repeat gap, so the following call has to be ignored.
  run(0.1);
  push.ApplyExplosionForce();
  EXPECT_NEAR(away(crate), once, 0.05f) << "a crackle of deaths does not add up";
  run(ExplosionAreaPush::kRepeatGap);
  push.ApplyExplosionForce();
  // The second push adds to the first. It is not expected to double the speed, as the crate has
  // drifted away meanwhile.
  EXPECT_GT(away(crate), once * 1.5f);
  // Counts bodies, not colliders: the crate and the lone body make 2, although there are three
  // colliders.
  EXPECT_EQ(push.lastPushed(), 2);
}

TEST_F(AreaPush, TheSoundComponentAsksItsCompanionWhenParticlesAreBorn) {
  auto& sound = effect<FireworksParticleSoundSystem>(Vec3(0));
  sound.BornSounds = {born};
  sound.DieSounds = {die};
  auto& push = sound.object().addComponent<ExplosionPhysicsForceEffect>();
  RigidBody& crate = body(Vec3(2, 0, 0));
  run(0.1);
  EXPECT_EQ(away(crate), 0) << "no particles, no push";
  sound.particleSystem()->emit(5);
  run(0.02);
  EXPECT_GT(away(crate), 0);
  EXPECT_EQ(push.lastPushed(), 1);

  // Gone before the second half, so neither its sounds nor its push can be mistaken for those of
  // the effect without a companion.
  world->destroy(sound.object());

  // Without a companion the sounds go on and nothing is pushed.
  auto& quiet = effect<FireworksParticleSoundSystem>(Vec3(0, 0, 30));
  quiet.BornSounds = {born};
  // One unit from the effect, close enough that a push would show.
  RigidBody& other = body(Vec3(0, 0, 31));
  run(0.3);
  heard.clear();
  quiet.particleSystem()->emit(1);
  run(0.2);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(other.velocity(), Vec3(0));
}

}  // namespace
}  // namespace fw::test
