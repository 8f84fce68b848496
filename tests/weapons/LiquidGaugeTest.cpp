// The liquid clip gauge: the fill level from the clip, the container's own
// copy of its material, and the surface's sloshing: impulses from motion and
// turning bounded by MaxWobble, dying away at rest, stopped at once by a
// long frame, and no harm from a frame without time.
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/LiquidAmmoDisplay.h"
#include "game/weapons/LiquidContainer.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class LiquidGaugeTest : public WeaponWorld {
 protected:
  void SetUp() override {
    glass = &make("TestGlass", R"({"objects": [{"name": "Glass", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.03, "height": 0.12}, "material": "RangeLiquid"},
        {"type": "LiquidContainer", "Recovery": 1},
        {"type": "LiquidAmmoDisplay", "Container": {"object": "Glass"}, "MinLiquidAmount": 0.1, "MaxLiquidAmount": 0.9}]}]})");
    container = glass->getComponent<LiquidContainer>();
    frames(1, 0.02);
  }
  float fill() const { return glass->getComponent<MeshRenderer>()->drawnMaterial().getFloat("_FillAmount"); }
  Mat4 surface() const { return glass->getComponent<MeshRenderer>()->drawnMaterial().getMatrix("_LiquidRotation"); }

  SceneObject* glass = nullptr;
  LiquidContainer* container = nullptr;
};

TEST_F(LiquidGaugeTest, TheLevelFollowsTheClipBetweenItsBounds) {
  struct Case {
    int current, max;
    float fill;
  };
  const Case cases[] = {{4, 4, 0.9f}, {0, 4, 0.1f}, {2, 4, 0.5f}, {6, 4, 0.9f}, {-1, 4, 0.1f}, {0, 0, 0.1f}};
  auto* display = glass->getComponent<LiquidAmmoDisplay>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
    display->UpdateAmount(c.current, c.max);
    EXPECT_FLOAT_EQ(fill(), c.fill);
  }
  container->ChangeLiquidAmount(0.4f);
  EXPECT_EQ(fill(), 0.4f);
  // Only this container's copy changed.
  EXPECT_FLOAT_EQ(world->content().resource<Material>("RangeLiquid")->getFloat("_FillAmount"), 0.0f);
}

TEST_F(LiquidGaugeTest, MotionAndTurningAddImpulsesBoundedByMaxWobble) {
  struct Case {
    const char* what;
    Vec3 move;         // moved by, within one frame of 0.02 s
    float zFrom, zTo;  // turned about z from, to (degrees)
    float addX, addZ;  // impulses that frame
  };
  const Case cases[] = {
      {"1 unit right: -50 a second, clamped", {1, 0, 0}, 0, 0, -0.03f, 0},
      {"a slow move forward", {0, 0, 0.01f}, 0, 0, 0, -0.5f * 0.03f},
      {"359 to 1 degrees is -358, clamped", {0, 0, 0}, 359, 1, -0.03f, 0},
      {"a small turn", {0, 0, 0}, 10, 12, 0.4f * 0.03f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glass->transform().setPosition(Vec3(0));
    glass->transform().setEulerAngles({0, 0, c.zFrom});
    seconds(30);  // settled where it stands
    const float x0 = container->wobbleAmountToAddX(), z0 = container->wobbleAmountToAddZ();
    ASSERT_NEAR(x0, 0, 1e-6);
    glass->transform().setPosition(c.move);
    glass->transform().setEulerAngles({0, 0, c.zTo});
    frames(1, 0.02);
    EXPECT_NEAR(container->wobbleAmountToAddX(), x0 * 0.98f + c.addX, 1e-6);
    EXPECT_NEAR(container->wobbleAmountToAddZ(), z0 * 0.98f + c.addZ, 1e-6);
  }
}

TEST_F(LiquidGaugeTest, TheSurfaceSettlesBackToLevel) {
  glass->transform().setPosition({1, 0, 1});
  frames(1, 0.02);
  ASSERT_NE(container->wobbleAmountToAddX(), 0);
  frames(5, 0.02);
  EXPECT_NE(surface(), Mat4(1));  // sloshing
  seconds(15);
  EXPECT_LT(std::abs(container->wobbleAmountToAddX()), 1e-4f);
  EXPECT_LT(std::abs(container->wobbleAmountToAddZ()), 1e-4f);
  const Mat4 m = surface();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], i == j ? 1 : 0, 1e-5) << i << "," << j;
}

TEST_F(LiquidGaugeTest, ALongFrameStopsTheWobbleAndAFrameWithoutTimeAddsNone) {
  container->Recovery = 20;
  glass->transform().setPosition({1, 0, 0});
  frames(1, 0.02);
  ASSERT_NE(container->wobbleAmountToAddX(), 0);
  frames(1, 0.1);  // 0.1 × 20 ≥ 1: all gone, and nothing moved
  EXPECT_EQ(container->wobbleAmountToAddX(), 0);

  world->setTimeScale(0);
  glass->transform().setPosition({3, 0, 0});
  frames(2);
  EXPECT_EQ(container->wobbleAmountToAddX(), 0);
  const Mat4 m = surface();
  EXPECT_FALSE(std::isnan(m[0][0]));
}

}  // namespace
}  // namespace fw
