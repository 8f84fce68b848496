/*
 * Checks the numbers the layout produces: world positions and rectangles on a 1280 × 720 screen,
 * canvas scale factors, and conversion from screen points to local ones. The tests build elements
 * through the fixture, set anchors, pivot and size, and call updateLayout() before reading
 * positions that depend on them. Some reads deliberately come straight after a setter, to show
 * that the value is already up to date without another layout pass.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace fw::test {

namespace {
// Compares to a thousandth of a unit, as layout results are floats. A failure is reported at these
// lines, not at the caller's, and does not stop the test.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

using LayoutTest = UiFixture;

TEST_F(LayoutTest, OverlayWorldPositionsAreScreenPixels) {
  SceneObject& c = canvas("HUD");
  SceneObject& centred = rect(c, "Centred", {0, 0}, {100, 50});
  SceneObject& corner = rect(c, "Corner", {-20, -20}, {120, 120});
  auto& cr = RectTransform::of(corner);
  cr.setAnchors({1, 1}, {1, 1});
  cr.setPivot({1, 1});
  ui.updateLayout();

  expectNear(Vec2(centred.transform().position()), {640, 360});
  // Top-right corner of the screen, 20 px in, pivot on its own top-right.
  expectNear(Vec2(corner.transform().position()), {1260, 700});
  // The pivot is the top-right corner, so the minimum is one full size away: 1260 - 120 = 1140 and
  // 700 - 120 = 580.
  expectNear(cr.worldRect().min(), {1140, 580});

  // The corner element follows the screen when it changes size.
  ui.setScreenSize({1920, 1080});
  ui.updateLayout();
  expectNear(Vec2(corner.transform().position()), {1900, 1060});
}

TEST_F(LayoutTest, StretchedAnchorsFollowTheParentSize) {
  SceneObject& c = canvas("HUD");
  SceneObject& bar = rect(c, "Bar", {0, 0}, {0, 40});
  auto& rt = RectTransform::of(bar);
  rt.setAnchors({0, 0}, {1, 0});
  rt.setPivot({0.5f, 0});
  rt.setSizeDelta({-20, 40});  // 10 px margin each side
  ui.updateLayout();
  // Width is the anchor span plus the size delta, 1280 - 20 = 1260. With the pivot in the middle
  // at x 640, the left edge is 640 - 630 = 10.
  expectNear(rt.size(), {1260, 40});
  expectNear(rt.worldRect().min(), {10, 0});
  rt.setSize({600, 40});
  // setSize() takes a final size and works back to the delta: 600 - 1280 = -680. The height is
  // unchanged because the two vertical anchors coincide.
  expectNear(rt.sizeDelta(), {-680, 40});
}

struct ScaleCase {
  ScaleMode mode;
  ScreenMatchMode match;
  float weight;
  Vec2 screen;
  float expected;
};

TEST_F(LayoutTest, ScalerFollowsTheReferenceResolution) {
  // Against 1280 × 720, a 2560 × 720 screen has a width ratio of 2 and a height ratio of 1. Weight
  // 0 takes the width's, weight 1 the height's; Expand takes the smaller and Shrink the larger.
  const ScaleCase cases[] = {
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {2560, 720}, 2},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, {2560, 720}, 1},
      // Halfway in log space: sqrt(2 × 1).
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {2560, 720}, std::sqrt(2.0f)},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {2560, 1440 / 2}, 1},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {2560, 720}, 2},
      {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {2560, 720}, 1.5f},
  };
  SceneObject& c = canvas("HUD");
  auto& scaler = c.addComponent<CanvasScaler>();
  SceneObject& box = rect(c, "Box", {100, 0}, {100, 100});
  for (const auto& k : cases) {
    scaler.uiScaleMode = k.mode;
    scaler.screenMatchMode = k.match;
    scaler.matchWidthOrHeight = k.weight;
    scaler.referenceResolution = {1280, 720};
    // Set for each case, but only the ConstantPixelSize row expects it; the other rows would fail
    // if it leaked into their scale.
    scaler.scaleFactor = 1.5f;
    ui.setScreenSize(k.screen);
    ui.updateLayout();
    EXPECT_NEAR(c.getComponent<Canvas>()->scaleFactor(), k.expected, 1e-4f);
    // The canvas covers the screen in its own units; children scale with it.
    expectNear(RectTransform::of(c).size() * k.expected, k.screen);
    EXPECT_NEAR(RectTransform::of(box).worldRect().width, 100 * k.expected, 1e-3f);
    EXPECT_NEAR(box.transform().position().x, k.screen.x / 2 + 100 * k.expected, 1e-3f);
  }
}

TEST_F(LayoutTest, ScreenPointToLocalPointIsRelativeToThePivotInCanvasUnits) {
  SceneObject& c = canvas("HUD");
  auto& scaler = c.addComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {640, 360};  // scale 2
  SceneObject& root = rect(c, "Root", {-100, -50}, {200, 200});
  ui.updateLayout();
  auto& rt = RectTransform::of(root);
  // Root's pivot sits at canvas (-100, -50) from the centre: screen (440, 260).
  Vec2 local;
  ASSERT_TRUE(rt.screenPointToLocalPoint({440, 260}, local));
  expectNear(local, {0, 0});
  // Pixels are divided by the scale of 2: 100 px right and 100 px down become 50 and -50 units.
  ASSERT_TRUE(rt.screenPointToLocalPoint({540, 160}, local));
  expectNear(local, {50, -50});
  // Half the width is 100 units, or 200 px at scale 2, so the right edge lies between these two
  // points.
  EXPECT_TRUE(rt.containsScreenPoint({440 + 199, 260}));
  EXPECT_FALSE(rt.containsScreenPoint({440 + 201, 260}));

  // Turned edge-on, the element cannot take a point.
  root.transform().setLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(rt.screenPointToLocalPoint({440, 260}, local));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  SceneObject& c = canvas("HUD");
  SceneObject& knob = rect(c, "Knob", {0, 0}, {50, 50});
  ui.updateLayout();
  auto& rt = RectTransform::of(knob);
  // As a joystick does: the element jumps under the finger.
  knob.transform().setPosition({300, 200, 0});
  // Read before the next layout pass: setPosition() has already changed the anchored position, so
  // the pass below keeps the element there instead of pulling it back to the centre.
  expectNear(rt.anchoredPosition(), {300 - 640, 200 - 360});
  ui.updateLayout();
  expectNear(Vec2(knob.transform().position()), {300, 200});
  rt.setAnchoredPosition({10, 0});
  expectNear(Vec2(knob.transform().position()), {650, 360});
}

TEST_F(LayoutTest, NestedRectanglesComposeAndReparentingKeepsTheSpot) {
  SceneObject& c = canvas("HUD");
  SceneObject& panel = rect(c, "Panel", {200, 100}, {400, 300});
  SceneObject& child = rect(panel, "Child", {0, 0}, {10, 10});
  auto& cr = RectTransform::of(child);
  cr.setAnchors({0, 0}, {0, 0});  // bottom-left of the panel
  ui.updateLayout();
  // The panel's centre is (840, 460); half its size, (200, 150), back from there is its
  // bottom-left corner, (640, 310).
  expectNear(Vec2(child.transform().position()), {640 + 200 - 200, 360 + 100 - 150});
  const Vec3 before = child.transform().position();
  child.transform().setParent(&c.transform(), true);
  ui.updateLayout();
  expectNear(Vec2(child.transform().position()), Vec2(before));
}

}  // namespace fw::test
