/*
 * Checks three independent value helpers: curve evaluation, seeded random numbers and the tolerant
 * JSON reader.
 */
#include <gtest/gtest.h>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"

namespace fw {
namespace {

TEST(AnimationCurveTest, EvaluatesThroughKeysAndHoldsTheEnds) {
  const AnimationCurve line = AnimationCurve::linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(line.evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.evaluate(1), 5);
  EXPECT_FLOAT_EQ(line.evaluate(3), 10);

  AnimationCurve bump({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  EXPECT_FLOAT_EQ(bump.evaluate(1), 1);
  // Between flat keys the cubic is 3t² - 2t³, which is exactly 0.5 at t = 0.5.
  EXPECT_FLOAT_EQ(bump.evaluate(0.5f), 0.5f) << "flat tangents ease symmetrically";
  bump.smoothTangents(0);
  // With flat tangents the value here would be 0.156, so a result above 0.25 shows that smoothing
  // changed the slope.
  EXPECT_GT(bump.evaluate(0.25f), 0.25f);
  EXPECT_EQ(AnimationCurve().evaluate(3), 0);
}

TEST(RandomTest, RangesAndSeeds) {
  Random a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = a.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "integer ranges exclude the top";
    sawMin |= v == 0;
    const float f = a.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(glm::length(a.insideUnitSphere()), 1.0f);
    ASSERT_LE(glm::length(a.insideUnitCircle()), 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty integer range gives its lower bound, although the top is otherwise excluded.
  EXPECT_EQ(a.range(5, 5), 5);
  Random c(7), d(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c.value(), d.value());
  (void)b;
}

TEST(JsonDocumentTest, CommentsTrailingCommasAndLines) {
  const auto doc =
      JsonDocument::parse("// head\n{\n  /* a\n b */ \"a\": [1,\n 2,],\n  \"s\": \"\\u00e9\"\n}", "x.json");
  EXPECT_EQ(doc.root()["a"].size(), 2u);
  EXPECT_EQ(doc.lineOf(doc.root()["a"][1]), 5);
  // The escape is decoded to UTF-8, where U+00E9 takes two bytes.
  EXPECT_EQ(doc.root()["s"].get<std::string>(), "\xc3\xa9");
  EXPECT_THROW(JsonDocument::parse("{\"a\": 1", "x.json"), ContentError);
  EXPECT_THROW(JsonDocument::parse("{\"a\": 1} x", "x.json"), ContentError);
  // Deep nesting has to end in the same exception as other bad input, not in an exhausted stack.
  EXPECT_THROW(JsonDocument::parse(std::string(1000, '['), "deep.json"), ContentError);
}

}  // namespace
}  // namespace fw
