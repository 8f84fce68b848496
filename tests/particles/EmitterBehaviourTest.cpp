// How particles move and look, and what their births and deaths set off.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "tests/particles/EmitterFixture.h"

namespace fw {
namespace {

using EmitterBehaviourTest = EmitterFixture;

// Runs one emitter in a world of its own, so the result depends only on the world seed, the frame
// count and the fields. `extra` is spliced in after the last field, so it must be empty or start
// with a comma. The shortest lifetime is 1 s and the rate is 30 a second, so after 20 frames of
// 0.1 s some particles are still alive.
std::vector<Vec3> positionsAfter(uint64_t seed, int frames, const std::string& extra = "") {
  World w(WorldOptions{.seed = seed});
  w.content().templateFromText("F", R"({"objects": [{"name": "F", "components": [{"type": "ParticleEmitter",
      "rateOverTime": 30, "startSpeed": [1, 4], "startLifetime": [1, 3], "gravityModifier": 0.5,
      "shape": {"type": "Sphere", "radius": 0.5}, "simulationSpace": "World")" +
                                        extra + "}]}]}");
  auto& e = *w.instantiate("F").getComponent<ParticleEmitter>();
  for (int i = 0; i < frames; ++i) w.step(0.1);
  const auto& p = e.particles();
  // Copies only the first count() positions, the living particles, so that leftover array entries
  // cannot affect the comparison. The copy also has to outlive the local world.
  return {p.positions.begin(), p.positions.begin() + e.count()};
}

TEST_F(EmitterBehaviourTest, SameSeedSameParticles) {
  // Each run random speeds, lifetimes and spawn points from its seed, so a repeat must match
  // exactly, without a tolerance, while seed 43 must differ. The empty check comes first because
  // two empty results would be equal and prove nothing.
  const auto a = positionsAfter(42, 20), b = positionsAfter(42, 20), c = positionsAfter(43, 20);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // A fixed seed on the emitter beats the world's.
  EXPECT_EQ(positionsAfter(1, 20, R"(, "randomSeed": 99)"), positionsAfter(2, 20, R"(, "randomSeed": 99)"));
}

TEST_F(EmitterBehaviourTest, ColourAndSizeFollowTheirCurvesOverLife) {
  ParticleEmitter& e = make(R"("rateOverTime": 0, "startLifetime": 1, "startSize": 2, "startColor": "#ffffff",
      "bursts": [{"time": 0, "count": 3}],
      "colorOverLifetime": {"colors": [[0, [1, 1, 1]], [1, [1, 0, 0]]], "alphas": [[0, 1], [1, 0]]},
      "sizeOverLifetime": {"keys": [[0, 1, -1, -1], [1, 0, -1, -1]]})");
  // The burst at time 0 is born in this frame and has age 0 at its end, so size and colour are
  // still the start values.
  frames(1);
  EXPECT_FLOAT_EQ(e.particles().sizes[0], 2.0f);
  EXPECT_EQ(e.particles().colors[0], Color::white());
  frames(5);  // 0.5 s old
  // Halfway through a 1 s life the colour is midway from white to red, (1, 0.5, 0.5), and alpha
  // midway from 1 to 0. The size curve falls in a straight line with slope -1, giving 0.5, which
  // multiplies the start size: 2 * 0.5 = 1.
  const Color c = e.particles().colors[0];
  EXPECT_NEAR(c.r, 1.0f, 1e-4);
  EXPECT_NEAR(c.g, 0.5f, 1e-4);
  EXPECT_NEAR(c.a, 0.5f, 1e-4);
  EXPECT_NEAR(e.particles().sizes[0], 1.0f, 1e-4);
}

TEST_F(EmitterBehaviourTest, MotionGravityAndDamping) {
  // A cone of angle 0 shoots straight along the emitter's forward axis.
  SceneObject& o = makeObject(R"("rateOverTime": 0, "startLifetime": 10, "startSpeed": 10, "simulationSpace": "World",
      "shape": {"type": "Cone", "radius": 0, "angle": 0}, "bursts": [{"time": 0, "count": 1}])");
  // The turn has to come before the first frame, because the burst takes its direction from the
  // emitter at birth and world-space particles do not follow later turns.
  o.transform().setEulerAngles({0, 90, 0});  // forward becomes +x
  frames(1);
  const auto& p = o.getComponent<ParticleEmitter>()->particles();
  // Taken after the birth frame, so the distance below covers exactly ten frames of motion: 10
  // units/s * 1 s = 10.
  const Vec3 start = p.positions[0];
  frames(10);
  EXPECT_NEAR(p.positions[0].x - start.x, 10.0f, 1e-3);
  EXPECT_NEAR(p.positions[0].y, 0.0f, 1e-5) << "no gravity without a modifier";

  ParticleEmitter& falling = make(R"("rateOverTime": 0, "startLifetime": 10, "startSpeed": 0, "gravityModifier": 1,
      "bursts": [{"time": 0, "count": 1}])",
                                  "Falling");
  ParticleEmitter& damped = make(R"("rateOverTime": 0, "startLifetime": 10, "startSpeed": 10, "damping": 2,
      "shape": {"type": "Cone", "radius": 0, "angle": 0}, "bursts": [{"time": 0, "count": 1}])",
                                 "Damped");
  // One frame for the birth and ten for motion, so both particles are 1 s old when their
  // velocities are read.
  frames(11);
  EXPECT_NEAR(falling.particles().velocities[0].y, -9.81f, 1e-3);
  // Damping 2 over 1 s leaves 10 * e^-2, about 1.353. The tolerance demands true exponential
  // decay: scaling by (1 - 0.2) in each of ten frames would give about 1.074 and fail.
  EXPECT_NEAR(glm::length(damped.particles().velocities[0]), 10.0f * std::exp(-2.0f), 1e-3);
}

TEST_F(EmitterBehaviourTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
  // The text stops inside an open quote, so each caller adds the space name and the closing quote.
  // A point shape with speed 0 puts the particle exactly at the emitter's origin, and any later
  // offset comes from the emitter's move alone.
  const char* fields = R"("rateOverTime": 0, "startLifetime": 10, "startSpeed": 0, "shape": {"type": "Point"},
      "bursts": [{"time": 0, "count": 1}], "simulationSpace": ")";
  ParticleEmitter& local = make(std::string(fields) + "Local\"", "L");
  ParticleEmitter& world_ = make(std::string(fields) + "World\"", "W");
  frames(1);
  // Both emitters move only after their particle is born at the origin. A local particle then
  // reads x = 5 in world coordinates, a world one stays at 0.
  local.transform().setPosition({5, 0, 0});
  world_.transform().setPosition({5, 0, 0});
  frames(1);
  std::vector<Vec3> scratch;
  EXPECT_NEAR(local.worldPositions(scratch)[0].x, 5.0f, 1e-5);
  EXPECT_NEAR(world_.worldPositions(scratch)[0].x, 0.0f, 1e-5);
}

TEST_F(EmitterBehaviourTest, ShapesKeepParticlesInside) {
  // Bounds for one shape, measured from the emitter's origin. The box has sides of 2, so its
  // corners lie at (±1, ±1, ±1), a distance of sqrt(3) away.
  struct Case {
    const char* shape;
    float maxDistance;
    float minZ;  // the forward half only: 0
  };
  const Case cases[] = {{R"({"type": "Sphere", "radius": 2})", 2, -2},
                        {R"({"type": "Sphere", "radius": 2, "fromShell": true})", 2, -2},
                        {R"({"type": "Hemisphere", "radius": 1})", 1, 0},
                        {R"({"type": "Cone", "radius": 0.5, "angle": 10})", 0.5f, 0},
                        {R"({"type": "Box", "box": [2, 2, 2]})", std::sqrt(3.0f), -1},
                        {R"({"type": "Point"})", 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    // Speed 0 keeps particles where they were spawned, so the positions show the shape alone. Each
    // case gets its own template name because all of them share the fixture's world.
    ParticleEmitter& e = make(std::string(R"("rateOverTime": 0, "startSpeed": 0, "startLifetime": 10,
        "bursts": [{"time": 0, "count": 100}], "shape": )") +
                                  c.shape,
                              "S" + std::to_string(n++));
    world.step(0.01);
    // Stops the test on a wrong count, since the loop below indexes 100 positions directly.
    ASSERT_EQ(e.count(), 100);
    for (int i = 0; i < 100; ++i) {
      const Vec3 p = e.particles().positions[size_t(i)];
      EXPECT_LE(glm::length(p), c.maxDistance + 1e-4f) << c.shape;
      EXPECT_GE(p.z, c.minZ - 1e-4f) << c.shape;
    }
  }
}

TEST_F(EmitterBehaviourTest, SubEmittersFireOnDeathAndTrailOnBirth) {
  // The two children do not play by themselves, so their particles come only from the parent's
  // births and deaths. The trail's lifetime of 100 s lets its count stand for its births and keeps
  // the rocket waiting until the test clears it.
  addTemplate("Rocket", R"({"objects": [{"name": "Rocket",
      "components": [{"type": "ParticleEmitter", "rateOverTime": 0, "startLifetime": 0.5, "startSpeed": 0,
                      "looping": false, "duration": 1, "simulationSpace": "World", "stopAction": "Destroy",
                      "bursts": [{"time": 0, "count": 4}],
                      "subEmitters": [{"emitter": {"object": "Rocket/Burst"}, "event": "Death", "count": 25},
                                      {"emitter": {"object": "Rocket/Trail"}, "event": "Birth", "count": 0}]}],
      "children": [
        {"name": "Burst", "components": [{"type": "ParticleEmitter", "playOnCreation": false, "startLifetime": 0.3,
                                          "rateOverTime": 0, "simulationSpace": "World"}]},
        {"name": "Trail", "components": [{"type": "ParticleEmitter", "playOnCreation": false, "startLifetime": 100,
                                          "rateOverTime": 10, "startSpeed": 0, "simulationSpace": "World"}]}]}]})");
  // The height of 50 shows later that bursts appear where the parent particles died and not at the
  // world origin.
  Ref<SceneObject> rocket = world.instantiate("Rocket", Vec3(0, 50, 0));
  // These plain pointers do not notice the rocket's destruction, so only the Ref may be tested
  // after the last frame.
  auto* parent = rocket->getComponent<ParticleEmitter>();
  auto* burst = rocket->transform().find("Burst")->object().getComponent<ParticleEmitter>();
  auto* trail = rocket->transform().find("Trail")->object().getComponent<ParticleEmitter>();

  frames(1);
  EXPECT_EQ(parent->count(), 4);
  EXPECT_EQ(burst->count(), 0);
  frames(3);
  // Three frames after the birth frame: 4 particles * 10 a second * 0.3 s = 12. The Birth entry
  // has count 0, so nothing is added on top of the rate.
  EXPECT_EQ(trail->count(), 12) << "each of 4 living particles trails 10 a second";
  frames(2);  // the parents die 0.5 s after birth
  EXPECT_EQ(parent->count(), 0);
  // All four parents reach 0.5 s in the same frame, and 4 * 25 = 100.
  EXPECT_EQ(burst->count(), 100) << "25 per death";
  for (int i = 0; i < burst->count(); ++i) EXPECT_NEAR(burst->particles().positions[size_t(i)].y, 50, 1.5);
  ASSERT_TRUE(rocket) << "the stop action waits for the sub-emitters' particles";
  // The burst particles live 0.3 s, so 0.5 s outlasts them and leaves the trail as the only thing
  // holding back the stop action.
  frames(5);
  EXPECT_EQ(burst->count(), 0);
  EXPECT_TRUE(rocket) << "the trail's sparks still live";
  trail->clear();
  frames(1);
  EXPECT_FALSE(rocket);
}

TEST_F(EmitterBehaviourTest, ARingShapeThrowsParticlesOutInOneFlatCircle) {
  // Across forward: the emitter's x-y plane; `angle` lets directions lean out of it.
  for (const float angle : {0.0f, 10.0f}) {
    SCOPED_TRACE(angle);
    ParticleEmitter& e = make(R"("rateOverTime": 0, "startSpeed": 1, "startLifetime": 10, "simulationSpace": "World",
        "bursts": [{"time": 0, "count": 200}], "shape": {"type": "Ring", "radius": 0.5, "angle": )" +
                                  std::to_string(angle) + "}",
                              "Ring" + std::to_string(int(angle)));
    world.step(0.01);
    ASSERT_EQ(e.count(), 200);
    float leanMost = 0;
    int right = 0, up = 0;
    for (int i = 0; i < 200; ++i) {
      const Vec3 v = e.particles().velocities[size_t(i)];
      const Vec3 p = e.particles().positions[size_t(i)] - v * float(e.particles().ages[size_t(i)]);
      EXPECT_NEAR(glm::length(Vec2(p.x, p.y)), 0.5f, 1e-3f) << "born on the circle";
      EXPECT_NEAR(p.z, 0, 1e-3f);
      const Vec2 out = glm::normalize(Vec2(p.x, p.y));
      EXPECT_GT(glm::dot(Vec2(v.x, v.y), out), 0.9f) << "outward";
      leanMost = std::max(leanMost, std::abs(glm::degrees(std::asin(std::clamp(v.z, -1.0f, 1.0f)))));
      right += p.x > 0.35f;
      up += p.y > 0.35f;
    }
    EXPECT_LE(leanMost, angle + 0.01f);
    if (angle > 0) EXPECT_GT(leanMost, angle / 2);
    EXPECT_GT(right, 25) << "all round the circle";
    EXPECT_GT(up, 25);
  }
}

TEST_F(EmitterBehaviourTest, ColoursPickedFromAListArePureOnes) {
  ParticleEmitter& e = make(R"("rateOverTime": 0, "startLifetime": 10, "bursts": [{"time": 0, "count": 300}],
      "startColor": {"oneOf": ["#ff0000", "#00ff00", "#0000ff"]})");
  world.step(0.01);
  ASSERT_EQ(e.count(), 300);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    const Color c = e.particles().colors[size_t(i)];
    EXPECT_FLOAT_EQ(c.r + c.g + c.b, 1.0f) << "one of the three, never a blend";
    seen[c.r > 0.5f ? 0 : c.g > 0.5f ? 1 : 2]++;
  }
  for (int k : seen) EXPECT_GT(k, 60);
}

TEST_F(EmitterBehaviourTest, SubEmittersCanTakeOnTheColourOfTheParticleTheyComeFrom) {
  // Two orange stars die into pieces; the pieces of the inheriting split
  // keep their star's colour (times their own pale blue), the others do not.
  addTemplate("Split", R"({"objects": [{"name": "Split",
      "components": [{"type": "ParticleEmitter", "rateOverTime": 0, "startLifetime": 0.15, "startSpeed": 0,
                      "simulationSpace": "World", "bursts": [{"time": 0, "count": 2}],
                      "startColor": "#ff8000",
                      "subEmitters": [{"emitter": {"object": "Split/Kept"}, "event": "Death", "count": 4,
                                       "inheritColor": true},
                                      {"emitter": {"object": "Split/Plain"}, "event": "Death", "count": 4}]}],
      "children": [
        {"name": "Kept", "components": [{"type": "ParticleEmitter", "playOnCreation": false, "rateOverTime": 0,
                                         "startLifetime": 10, "simulationSpace": "World", "startColor": "#8080ff"}]},
        {"name": "Plain", "components": [{"type": "ParticleEmitter", "playOnCreation": false, "rateOverTime": 0,
                                          "startLifetime": 10, "simulationSpace": "World",
                                          "startColor": "#8080ff"}]}]}]})");
  SceneObject& o = world.instantiate("Split");
  const ParticleEmitter* kept = o.transform().find("Kept")->object().getComponent<ParticleEmitter>();
  const ParticleEmitter* plain = o.transform().find("Plain")->object().getComponent<ParticleEmitter>();
  frames(3);
  ASSERT_EQ(kept->count(), 8);
  ASSERT_EQ(plain->count(), 8);
  const Color orange = *Color::fromHex("#ff8000"), pale = *Color::fromHex("#8080ff");
  for (int i = 0; i < 8; ++i) {
    const Color k = kept->particles().colors[size_t(i)];
    EXPECT_NEAR(k.r, orange.r * pale.r, 1e-3f);
    EXPECT_NEAR(k.g, orange.g * pale.g, 1e-3f);
    EXPECT_NEAR(k.b, 0, 1e-3f);
    const Color p = plain->particles().colors[size_t(i)];
    EXPECT_NEAR(p.b, pale.b, 1e-3f) << "its own colour only";
  }
}

// Two instances of one template must each resolve "Pair/Child" within their own copy. Each
// parent's 2 particles die at 0.1 s and set off 3 each, so each child holds 6. Had both copies
// pointed at the same child, the counts would be 12 and 0.
TEST_F(EmitterBehaviourTest, TemplateCopiesPointSubEmittersAtTheirOwnChildren) {
  addTemplate("Pair", R"({"objects": [{"name": "Pair",
      "components": [{"type": "ParticleEmitter", "rateOverTime": 0, "startLifetime": 0.1,
                      "bursts": [{"time": 0, "count": 2}],
                      "subEmitters": [{"emitter": {"object": "Pair/Child"}, "event": "Death", "count": 3}]}],
      "children": [{"name": "Child", "components": [{"type": "ParticleEmitter", "playOnCreation": false,
                                                     "rateOverTime": 0, "startLifetime": 10}]}]}]})");
  SceneObject& a = world.instantiate("Pair");
  SceneObject& b = world.instantiate("Pair");
  frames(3);
  EXPECT_EQ(a.transform().find("Child")->object().getComponent<ParticleEmitter>()->count(), 6);
  EXPECT_EQ(b.transform().find("Child")->object().getComponent<ParticleEmitter>()->count(), 6);
}

TEST_F(EmitterBehaviourTest, BadContentFailsWithTheReason) {
  struct Case {
    const char* fields;
    const char* reason;
  };
  const Case cases[] = {
      {R"("shape": {"type": "Torus"})", "unknown shape type"},
      {R"("startSpeed": [5, 1])", "min <= max"},
      {R"("bursts": [{"time": 0, "count": 5, "interval": 0}])", "interval"},
      {R"("colorOverLifetime": {"colors": [[1, "#ff0000"], [0, "#00ff00"]]})", "time order"},
      {R"("collision": {"enabled": true, "bounce": 2})", "[0, 1]"},
      {R"("stopAction": "Explode")", "unknown value"},
      {R"("subEmitters": [{"emitter": {"object": "Nowhere"}}])", "Nowhere"},
      {R"("startColor": {"oneOf": []})", "at least one colour"},
      {R"("startColor": {"oneOf": ["#ff0000"], "min": "#00ff00"})", "oneOf"},
  };
  int n = 0;
  for (const Case& c : cases) {
    try {
      make(c.fields, "Bad" + std::to_string(n++));
      ADD_FAILURE() << c.fields << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(EmitterBehaviourTest, TheWorldsBudgetTakesItsShareOfEveryEmitter) {
  struct Case {
    float share;
    int maxParticles;
    int alive;
  };
  // The share is bounded below, and an emitter that may have any keeps one.
  for (const Case& c : {Case{1, 100, 100}, Case{0.35f, 100, 35}, Case{0.01f, 100, 5}, Case{0.05f, 4, 1}}) {
    world.system<ParticleSystem>().setBudgetShare(c.share);
    ParticleEmitter& e = make(R"("rateOverTime": 0, "startLifetime": 5, "maxParticles": )" +
                              std::to_string(c.maxParticles) + R"(, "bursts": [{"time": 0, "count": 200}])");
    frames(2);
    EXPECT_EQ(e.count(), c.alive) << c.share;
    world.destroy(e.object());
  }
}

}  // namespace
}  // namespace fw
