/*
 * Checks the distance and direction arithmetic as plain functions, with no world or backend.
 * rolloffGain() turns a distance into a factor; spatialize() combines such a factor with volume,
 * blend, spread, pitch and the listener's pose into a VoiceMix. Expected values are worked out by
 * hand from round distances.
 */
#include <gtest/gtest.h>

#include "engine/audio/Spatial.h"

namespace fw {
namespace {

// The fireworks' curve: keys at min, min + a quarter of the range, and max,
// the middle one smoothed.
AnimationCurve fireworkCurve(float minD = 20, float maxD = 250) {
  // With the default range the keys are (20, 1), (77.5, 0.35) and (250, 0).
  AnimationCurve c({{minD, 1}, {minD + 0.25f * (maxD - minD), 0.35f}, {maxD, 0}});
  c.smoothTangents(1, 0.025f);
  return c;
}

TEST(Rolloff, CurvesOverDistance) {
  // The settings below hold a pointer to this curve, so it has to outlive them.
  const AnimationCurve curve = fireworkCurve();
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  // Worked from a range of 20 to 250: linear at 135 is (250 - 135) / 230 = 0.5, logarithmic at 40
  // is 20 / 40 = 0.5. Inside the minimum distance the gain is 1. Beyond the maximum the
  // logarithmic mode holds its last value, 20 / 250 = 0.08, instead of fading to 0, while the
  // other two are silent there.
  const Case cases[] = {
      {AudioRolloffMode::Custom, 0, 1},
      {AudioRolloffMode::Custom, 20, 1},
      {AudioRolloffMode::Custom, 77.5f, 0.35f},
      {AudioRolloffMode::Custom, 250, 0},
      {AudioRolloffMode::Custom, 1000, 0},
      {AudioRolloffMode::Linear, 10, 1},
      {AudioRolloffMode::Linear, 135, 0.5f},
      {AudioRolloffMode::Linear, 400, 0},
      {AudioRolloffMode::Logarithmic, 5, 1},
      {AudioRolloffMode::Logarithmic, 40, 0.5f},
      {AudioRolloffMode::Logarithmic, 250, 0.08f},
      {AudioRolloffMode::Logarithmic, 900, 0.08f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " at " << c.distance);
    const SpatialSettings s{
        .spatialBlend = 1, .minDistance = 20, .maxDistance = 250, .rolloffMode = c.mode, .customRolloff = &curve};
    EXPECT_NEAR(rolloffGain(s, c.distance), c.gain, 1e-4);
  }
  // Between its keys the curve falls all the way.
  const SpatialSettings custom{.spatialBlend = 1,
                               .minDistance = 20,
                               .maxDistance = 250,
                               .rolloffMode = AudioRolloffMode::Custom,
                               .customRolloff = &curve};
  float previous = 1;
  // The table above tests the custom curve at its keys and outside them. Walking the range in 2.5
  // m steps catches a smoothed tangent that bulges upward or dips below 0 between keys; the 1e-4
  // is for rounding.
  for (float d = 20; d <= 250; d += 2.5f) {
    const float g = rolloffGain(custom, d);
    EXPECT_LE(g, previous + 1e-4f) << d;
    EXPECT_GE(g, 0);
    previous = g;
  }
}

TEST(Rolloff, BlendSpreadAndListener) {
  const ListenerPose ears{};
  const SpatialSettings flat{.spatialBlend = 0, .rolloffMode = AudioRolloffMode::Linear};
  const SpatialSettings full{
      .spatialBlend = 1, .minDistance = 1, .maxDistance = 101, .rolloffMode = AudioRolloffMode::Linear};
  const Vec3 right50{50, 0, 0};

  const VoiceMix twoD = spatialize(flat, 0.8f, 1, false, right50, Vec3(0), &ears);
  EXPECT_FLOAT_EQ(twoD.gain, 0.8f) << "2D ignores distance";
  EXPECT_FLOAT_EQ(twoD.direction.x, 0) << "and sits in the middle";

  const VoiceMix threeD = spatialize(full, 0.8f, 1, false, right50, Vec3(0), &ears);
  // At 50 m the linear gain is (101 - 50) / 100 = 0.51, which then scales the volume.
  EXPECT_NEAR(threeD.gain, 0.8f * 0.51f, 1e-4);
  EXPECT_NEAR(threeD.direction.x, 1, 1e-5) << "heard on the right";

  SpatialSettings half = full;
  half.spatialBlend = 0.5f;
  // Half blend lies midway between the 2D gain of 1 and the 3D gain of 0.51, so 0.755.
  EXPECT_NEAR(spatialize(half, 1, 1, false, right50, Vec3(0), &ears).gain, 0.5f + 0.5f * 0.51f, 1e-4);

  SpatialSettings spread = full;
  spread.spread = 60;
  // Spread pulls the direction toward the middle: 1 - 60 / 180 = 2/3. At 360 the same formula
  // would give -1 and swap the sides, so the expected 0 shows that it is held at the middle.
  EXPECT_NEAR(spatialize(spread, 1, 1, false, right50, Vec3(0), &ears).direction.x, 2.0f / 3, 1e-4);
  spread.spread = 360;
  EXPECT_NEAR(spatialize(spread, 1, 1, false, right50, Vec3(0), &ears).direction.x, 0, 1e-5);

  // Turned to face the sound, the listener hears it ahead.
  const ListenerPose turned{.position = Vec3(0), .rotation = eulerToRotation({0, 90, 0})};
  // A yaw of 90 degrees points the listener along +x, so the sound moves from its x axis to its z
  // axis, which is straight ahead.
  const VoiceMix ahead = spatialize(full, 1, 1, false, right50, Vec3(0), &turned);
  EXPECT_NEAR(ahead.direction.z, 1, 1e-4);
  EXPECT_NEAR(ahead.direction.x, 0, 1e-4);

  // Even a pure 2D sound, otherwise untouched by position, needs a listener to be heard.
  EXPECT_EQ(spatialize(flat, 1, 1, false, right50, Vec3(0), nullptr).gain, 0) << "no listener, no sound";
  EXPECT_FLOAT_EQ(spatialize(flat, 1, 9, false, right50, Vec3(0), &ears).pitch, 4) << "pitch is bounded";
}

}  // namespace
}  // namespace fw
