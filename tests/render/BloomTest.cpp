// The glow around bright parts of the frame, drawn offscreen: light above
// the display range spreads into its surroundings, the display range itself
// stays as authored and dark areas stay dark; on desktop GL and on OpenGL
// ES alike. Needs a display (xvfb-run
// works); without one the tests are skipped.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

// The kind of GL context each run asks for.
class BloomTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const std::string gl = GetParam();
    world_ = std::make_unique<World>(
        WorldOptions{.launch = {{"render", "offscreen"}, {"resolution", "320x180"}, {"gl", gl}}});
    auto& render = world_->system<RenderSystem>();
    if (!render.drawsPixels()) GTEST_SKIP() << gl << " GL is not available here";
    ASSERT_EQ(render.graphicsApi().rfind("OpenGL ES", 0) == 0, gl == "es") << render.graphicsApi();
    World::Scope scope(*world_);
    auto& c = world_->createObject("Cam").addComponent<Camera>();
    c.clear = CameraClear::SolidColor;
    c.backgroundColor = Color::black();
    camera_ = &c;
    world_->createObject("Env").addComponent<RenderEnvironment>().fog = false;
    // A plain red box in the display range, left of the centre.
    auto& box = world_->createObject("Box");
    box.transform().setPosition(kBox);
    auto& r = box.addComponent<MeshRenderer>();
    r.mesh = Mesh::box();
    r.setSharedMaterial(Material::make(ShaderKind::Unlit, Color::red()));
  }

  // One frame with a cluster of stacked white sparks right of the centre.
  std::vector<uint8_t> frame(bool bloom) {
    World::Scope scope(*world_);
    auto& render = world_->system<RenderSystem>();
    render.setBloom(bloom);
    const std::vector<Vec3> p(6, kSpark);
    const std::vector<float> s(6, 0.4f);
    const std::vector<Color> col(6, Color{1, 0.8f, 0.5f, 1});
    render.submitParticles({.positions = p, .sizes = s, .colors = col, .blend = ParticleBlend::Additive});
    world_->step(1.0 / 60);
    EXPECT_EQ(render.bloomDrawn(), bloom);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(render.readPixels(rgba, w, h));
    EXPECT_EQ(w, 320);
    return rgba;
  }

  std::array<int, 3> at(const std::vector<uint8_t>& rgba, Vec3 world, Vec2 pixelOffset = Vec2(0)) {
    const Vec3 s = camera_->worldToScreenPoint(world);
    const size_t i = (size_t(int(s.y + pixelOffset.y)) * 320 + size_t(int(s.x + pixelOffset.x))) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  static constexpr Vec3 kBox{-2.5f, 0, 10}, kSpark{2.5f, 0, 10};
  std::unique_ptr<World> world_;
  Camera* camera_ = nullptr;
};

TEST_P(BloomTest, BrightLightGlowsAroundItselfAndDarkStaysDark) {
  const auto off = frame(false);
  const auto on = frame(true);
  // Around the sparks (outside their own quads) the glow adds light.
  for (Vec2 d : {Vec2(8, 0), Vec2(-8, 0), Vec2(0, 8), Vec2(6, -6)}) {
    SCOPED_TRACE(testing::Message() << "offset " << d.x << "," << d.y);
    const auto a = at(off, kSpark, d), b = at(on, kSpark, d);
    EXPECT_LT(a[0], 4);
    EXPECT_GT(b[0], a[0] + 6);
    EXPECT_GE(b[1], a[1]);
  }
  // The sparks' cores burn toward white rather than clipping to a hue.
  const auto core = at(on, kSpark);
  EXPECT_EQ(core[0], 255);
  EXPECT_GT(core[2], 200);
  // The red box keeps its colour, and nothing leaks around it.
  EXPECT_EQ(at(on, kBox), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(on, kBox, Vec2(-30, 0)), (std::array<int, 3>{0, 0, 0}));
  // Far corners stay black.
  EXPECT_EQ(at(on, Vec3(0, 0, 10), Vec2(-150, 80)), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(at(on, Vec3(0, 0, 10), Vec2(150, -80)), (std::array<int, 3>{0, 0, 0}));
}

// Smoke that the scene's light shows: dim in the night's ambient light, warm
// beside a burst's glow; smoke that is not lit keeps its own colour.
TEST_P(BloomTest, LitSmokeShowsTheLightNearItAndOtherSmokeItsOwnColour) {
  World::Scope scope(*world_);
  auto& render = world_->system<RenderSystem>();
  render.setBloom(false);
  const Vec3 litAt(-0.8f, 0, 10), plainAt(1.2f, 0, 10);
  const auto draw = [&] {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    for (const auto& [at, lit] : {std::pair{litAt, true}, std::pair{plainAt, false}}) {
      const std::vector<Vec3> p(4, at);
      const std::vector<float> s(4, 1.2f);
      const std::vector<Color> c(4, grey);
      render.submitParticles({.positions = p, .sizes = s, .colors = c, .blend = ParticleBlend::Alpha, .lit = lit});
    }
    world_->step(1.0 / 60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(render.readPixels(rgba, w, h));
    return rgba;
  };
  const auto dark = draw();
  auto& glow = world_->createObject("Glow");
  glow.transform().setPosition(litAt + Vec3(0, 0, -1));
  auto& light = glow.addComponent<PointLight>();
  light.color = Color{1, 0.6f, 0.3f, 1};
  light.intensity = 4;
  light.range = 6;
  const auto lit = draw();
  const auto litDark = at(dark, litAt), litLit = at(lit, litAt);
  const auto plainDark = at(dark, plainAt), plainLit = at(lit, plainAt);
  EXPECT_LT(litDark[0], plainDark[0] / 2) << "the night's ambient light is dim";
  EXPECT_GT(litLit[0], litDark[0] + 60) << "the glow lights it";
  EXPECT_GT(litLit[0], litLit[2] + 30) << "in the glow's colour";
  EXPECT_EQ(plainLit, plainDark) << "smoke that is not lit keeps its own colour";
  EXPECT_GT(plainDark[0], 100);
}

INSTANTIATE_TEST_SUITE_P(OnEachContext, BloomTest, ::testing::Values("desktop", "es"));

}  // namespace
}  // namespace fw
