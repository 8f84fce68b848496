// Births, deaths and the emitter's cycle: what the sound components and the
// effect templates rely on frame by frame.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "tests/particles/EmitterFixture.h"

namespace fw {
namespace {

using EmitterTimelineTest = EmitterFixture;

TEST_F(EmitterTimelineTest, RateOverTimeEmitsEvenlyAndLoops) {
  // 10 per second for a 1 s looping cycle: one a frame, also across the loop.
  ParticleEmitter& e = make(R"("duration": 1, "rateOverTime": 10, "startLifetime": 100)");
  // With a 100 s lifetime nothing dies, so the count equals the births. The 25 frames cross the
  // loop point at 1 s and 2 s, where a birth lost or doubled would shift every later number.
  EXPECT_EQ(countsOver(e, 25), (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
  EXPECT_TRUE(e.isPlaying());
}

TEST_F(EmitterTimelineTest, OneShotCycleStopsEmittingAtItsEnd) {
  ParticleEmitter& e = make(R"("duration": 0.5, "looping": false, "rateOverTime": 20, "startLifetime": 100)");
  // Twice the length of the cycle: 20 a second for 0.5 s gives 10, while an emitter that failed to
  // stop would reach 20.
  frames(10);
  EXPECT_EQ(e.count(), 10);
  EXPECT_FALSE(e.isEmitting());
  EXPECT_TRUE(e.isPlaying()) << "a one-shot cycle plays on while its particles live";
}

TEST_F(EmitterTimelineTest, BurstsAddTheirCountInTheFrameTheyFall) {
  struct Case {
    const char* bursts;
    std::vector<int> counts;
  };
  // A frame takes the bursts from its start time up to, but not including, its end. The one at
  // 0.25 falls in the third frame (0.2 to 0.3), and the one at 0.1 in the second. Three cycles 0.1
  // s apart fire at 0.1, 0.2 and 0.3, giving 5, 10 and 15.
  const Case cases[] = {
      {R"([{"time": 0, "count": 30}])", {30, 30, 30, 30}},
      {R"([{"time": 0.25, "count": 12}])", {0, 0, 12, 12}},
      {R"([{"time": 0.1, "count": 5, "cycles": 3, "interval": 0.1}])", {0, 5, 10, 15}},
      {R"([{"time": 0, "count": 2}, {"time": 0.3, "count": 7}])", {2, 2, 2, 9}},
  };
  for (const Case& c : cases) {
    // A new world for each case starts the clock at zero. The 2 s duration is well beyond the four
    // frames, so no burst repeats through looping.
    World w(WorldOptions{.seed = 3});
    w.content().templateFromText("B",
                                 std::string(R"({"objects": [{"name": "B", "components": [{"type": "ParticleEmitter",
        "rateOverTime": 0, "duration": 2, "startLifetime": 100, "bursts": )") +
                                     c.bursts + "}]}]}");
    auto& e = *w.instantiate("B").getComponent<ParticleEmitter>();
    std::vector<int> got;
    for (size_t i = 0; i < c.counts.size(); ++i) {
      w.step(kDt);
      got.push_back(e.count());
    }
    EXPECT_EQ(got, c.counts) << c.bursts;
  }
}

TEST_F(EmitterTimelineTest, RandomBurstCountStaysInItsRange) {
  // A single seed could land in the range by luck, so twenty are tried. Both ends, 40 and 60, are
  // allowed.
  for (int seed = 1; seed <= 20; ++seed) {
    World w(WorldOptions{.seed = uint64_t(seed)});
    w.content().templateFromText("B", R"({"objects": [{"name": "B", "components": [{"type": "ParticleEmitter",
        "rateOverTime": 0, "startLifetime": 10, "bursts": [{"time": 0, "count": [40, 60]}]}]}]})");
    auto& e = *w.instantiate("B").getComponent<ParticleEmitter>();
    w.step(kDt);
    EXPECT_GE(e.count(), 40);
    EXPECT_LE(e.count(), 60);
  }
}

TEST_F(EmitterTimelineTest, ParticlesLiveTheirLifetimeAndNoLonger) {
  ParticleEmitter& e = make(R"("rateOverTime": 0, "startLifetime": 1, "bursts": [{"time": 0, "count": 30}])");
  // The entry at index i is the count at age i * 0.1 s, because the particles are born in the
  // frame of index 0.
  const std::vector<int> counts = countsOver(e, 12);
  // Born in frame 1, aged 0.1 s a frame after that: gone when 1 s old.
  EXPECT_EQ(counts[9], 30);
  // Age 10 * 0.1 = 1.0 s: a particle is gone in the frame in which it reaches its lifetime, not
  // one frame later.
  EXPECT_EQ(counts[10], 0);
  EXPECT_EQ(counts[11], 0);
}

TEST_F(EmitterTimelineTest, RandomLifetimesDieInsideTheirRange) {
  ParticleEmitter& e = make(R"("rateOverTime": 0, "startLifetime": [0.5, 1.5], "bursts": [{"time": 0, "count": 200}])");
  // Index 4 is age 0.4 s, before the shortest lifetime, index 9 is 0.9 s, inside the range, and
  // index 16 is 1.6 s, past the longest.
  const std::vector<int> counts = countsOver(e, 17);
  EXPECT_EQ(counts[4], 200) << "none dies before 0.5 s";
  EXPECT_GT(counts[9], 0);
  EXPECT_LT(counts[9], 200) << "some died between 0.5 and 1.5 s";
  EXPECT_EQ(counts[16], 0) << "all gone after 1.5 s";
  // The single burst is the only source of births, so the count may fall or hold but not rise.
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i], counts[i - 1]);
}

TEST_F(EmitterTimelineTest, StartDelayHoldsTheCycleBack) {
  ParticleEmitter& e =
      make(R"("startDelay": 0.25, "rateOverTime": 0, "startLifetime": 10, "bursts": [{"time": 0, "count": 4}])");
  // The cycle's time 0 lies 0.25 s after the start, inside the third frame, so its burst shows up
  // there and not in the first.
  EXPECT_EQ(countsOver(e, 5), (std::vector<int>{0, 0, 4, 4, 4}));
}

TEST_F(EmitterTimelineTest, MaxParticlesCapsTheCount) {
  ParticleEmitter& e = make(R"("maxParticles": 25, "rateOverTime": 0, "startLifetime": 10,
                               "bursts": [{"time": 0, "count": 40}, {"time": 0.2, "count": 40}])");
  // The first burst is cut from 40 to 25. The second falls in the third frame, when nothing has
  // died yet, and finds no room.
  frames(4);
  EXPECT_EQ(e.count(), 25);
}

TEST_F(EmitterTimelineTest, PlayStopClearEmitAndIsPlaying) {
  ParticleEmitter& e = make(R"("playOnCreation": false, "rateOverTime": 10, "startLifetime": 10)");
  frames(3);
  EXPECT_FALSE(e.isPlaying());
  EXPECT_EQ(e.count(), 0);

  // Works on an emitter that is not playing and needs no step before the count changes.
  e.emit(7);
  EXPECT_EQ(e.count(), 7) << "emit adds at once";
  e.play();
  EXPECT_TRUE(e.isPlaying());
  frames(5);
  // The 7 emitted by hand plus one birth in each of five frames.
  EXPECT_EQ(e.count(), 12);

  e.stop();
  // An explicit stop ends playing at once, although 12 particles still live. This differs from a
  // one-shot cycle running out, which counts as playing until its particles are gone.
  EXPECT_FALSE(e.isPlaying());
  frames(5);
  EXPECT_EQ(e.count(), 12) << "stopping ends births, not the living";

  e.clear();
  EXPECT_EQ(e.count(), 0);
  e.play();
  frames(1);
  EXPECT_EQ(e.count(), 1);
  // This form removes the living particles immediately, with no frame in between.
  e.stop(StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(e.count(), 0);
}

TEST_F(EmitterTimelineTest, RewindToZeroRestartsTheCycle) {
  ParticleEmitter& e = make(R"("looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": 10,
                               "bursts": [{"time": 0, "count": 10}, {"time": 0.45, "count": 1}])");
  frames(3);
  EXPECT_EQ(e.count(), 10);
  EXPECT_NEAR(e.time(), 0.3f, 1e-5);
  // Rewinding keeps the 10 living particles and makes the burst at 0 due again, so the next frame
  // brings the count to 20.
  e.setTime(0);
  frames(1);
  EXPECT_EQ(e.count(), 20) << "the burst at 0 fires again";
  // These frames take the time from 0.1 to 0.5 and so pass 0.45 for the first time.
  frames(4);
  EXPECT_EQ(e.count(), 21) << "the burst at 0.45 fires once, after the rewind";

  // Moving forward counts the bursts passed as fired.
  e.setTime(0.5f);
  // Six frames from 0.5 s go past the 1 s duration, so emission has ended. No burst fires again,
  // and the 10 s lifetimes keep all 21 alive.
  frames(6);
  EXPECT_EQ(e.count(), 21);
  EXPECT_FALSE(e.isEmitting());
}

TEST_F(EmitterTimelineTest, PlayAfterAFinishedOneShotStartsOver) {
  ParticleEmitter& e = make(R"("looping": false, "duration": 0.2, "rateOverTime": 0, "startLifetime": 0.3,
                               "bursts": [{"time": 0, "count": 6}])");
  // The cycle ends at 0.2 s and the particles die at 0.3 s, so six frames leave the emitter
  // finished and empty. Playing again must then begin at time 0, or the burst would not fire.
  frames(6);
  EXPECT_FALSE(e.isPlaying()) << "over once the last particle died";
  EXPECT_EQ(e.count(), 0);
  e.play();
  frames(1);
  EXPECT_EQ(e.count(), 6);
}

TEST_F(EmitterTimelineTest, StopActionsRunWhenTheLastParticleHasDied) {
  struct Case {
    const char* action;
    bool active;
    bool exists;
  };
  for (const Case c : {Case{"None", true, true}, Case{"Deactivate", false, true}, Case{"Destroy", false, false}}) {
    World w(WorldOptions{.seed = 5});
    w.content().templateFromText("Boom",
                                 std::string(R"({"objects": [{"name": "Boom", "components": [{"type": "ParticleEmitter",
        "looping": false, "duration": 0.2, "rateOverTime": 0, "startLifetime": 0.5,
        "bursts": [{"time": 0, "count": 10}], "stopAction": ")") +
                                     c.action + "\"}]}]}");
    Ref<SceneObject> boom = w.instantiate("Boom");
    // After five frames the cycle has been over since 0.2 s, but the particles are only 0.4 s old,
    // so the action must still be waiting.
    for (int i = 0; i < 5; ++i) w.step(kDt);
    ASSERT_TRUE(boom) << c.action;
    EXPECT_TRUE(boom->activeSelf()) << c.action << ": particles still live";
    // The particles reach 0.5 s in the first of these frames; the others leave time for the action
    // to take effect.
    for (int i = 0; i < 3; ++i) w.step(kDt);
    EXPECT_EQ(bool(boom), c.exists) << c.action;
    // The Ref turns false once the object is destroyed, so activeSelf() is asked only where the
    // object still exists.
    if (boom) {
      EXPECT_EQ(boom->activeSelf(), c.active) << c.action;
    }
  }
}

TEST_F(EmitterTimelineTest, StopActionAfterStopAndNeverForALoopingEmitterLeftPlaying) {
  // Both emitters have the same fields, and neither turns looping off. Only the call to stop()
  // separates them.
  Ref<SceneObject> looping = makeObject(R"("rateOverTime": 10, "startLifetime": 0.2, "stopAction": "Destroy")", "Loop");
  Ref<SceneObject> stopped = makeObject(R"("rateOverTime": 10, "startLifetime": 0.2, "stopAction": "Destroy")", "Stop");
  frames(3);
  stopped->getComponent<ParticleEmitter>()->stop();
  // Six seconds is many times the 0.2 s lifetime. The stopped emitter runs empty and is destroyed,
  // while the other keeps replacing its dead particles and never finishes.
  frames(60);
  EXPECT_TRUE(looping);
  EXPECT_FALSE(stopped);
}

TEST_F(EmitterTimelineTest, SwitchingOffClearsAndSwitchingOnReplays) {
  SceneObject& o = makeObject(R"("looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": 10,
                                 "bursts": [{"time": 0, "count": 8}])");
  auto& e = *o.getComponent<ParticleEmitter>();
  frames(2);
  EXPECT_EQ(e.count(), 8);
  o.setActive(false);
  // Checked without a step in between: switching the object off clears the particles at once.
  EXPECT_EQ(e.count(), 0);
  frames(2);
  // The cycle has to start over here. Resuming at 0.2 s would leave the burst at 0 behind and the
  // count at 0.
  o.setActive(true);
  frames(1);
  EXPECT_EQ(e.count(), 8) << "play on creation also plays when switched on again";
}

}  // namespace
}  // namespace fw
