// Draws known scenes offscreen and reads the pixels back. Needs a display
// (xvfb-run works); without one the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

class OffscreenTest : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running. The display is checked before a world is
  // built, while the GL check has to come after, as it asks that world's render system.
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    world_ = std::make_unique<World>(WorldOptions{.launch = {{"render", "offscreen"}, {"resolution", "320x180"}}});
    if (!world_->system<RenderSystem>().drawsPixels()) GTEST_SKIP() << "GL 3.3 is not available here";
  }
  World& world() { return *world_; }

  // Four bytes a pixel, row after row: at width 320, pixel (5, 5) starts at byte (5 × 320 + 5) × 4
  // = 6420. Rows count up from the bottom, as in worldToScreenPoint, so its results can be passed
  // straight in. Alpha is dropped, and x and y must lie inside the image.
  std::array<int, 3> pixel(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  std::unique_ptr<World> world_;
};

TEST_F(OffscreenTest, AKnownObjectShowsItsColourWhereItStands) {
  // The world exists only once SetUp has run, so the scope is opened here and not held as a
  // fixture member.
  World::Scope scope(world());
  auto& cam = world().createObject("Cam");
  auto& c = cam.addComponent<Camera>();
  c.clear = CameraClear::SolidColor;
  c.backgroundColor = Color::black();
  // With fog off and an unlit material, the box keeps its pure colour and can be compared exactly.
  world().createObject("Env").addComponent<RenderEnvironment>().fog = false;
  auto& box = world().createObject("Box");
  box.transform().setPosition({2, 0, 10});
  auto& r = box.addComponent<MeshRenderer>();
  r.mesh = Mesh::box();
  r.setSharedMaterial(Material::make(ShaderKind::Unlit, Color::red()));
  // The 2D list goes over the scene.
  world().system<RenderSystem>().screen().rect({{0, 0}, {20, 20}}, Color::green());
  // The scene and the queued rectangle are drawn during this step, so the pixels can be read only
  // after it.
  world().step(1.0 / 60);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(world().system<RenderSystem>().readPixels(rgba, w, h));
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 180);
  const Vec3 at = c.worldToScreenPoint({2, 0, 10});
  EXPECT_EQ(pixel(rgba, w, int(at.x), int(at.y)), (std::array<int, 3>{255, 0, 0}));
  // Near the top right corner, away from both the box and the green square, the black background
  // must show.
  EXPECT_EQ(pixel(rgba, w, 300, 170), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(pixel(rgba, w, 5, 5), (std::array<int, 3>{0, 255, 0}));
  // Left of the centre there is nothing.
  EXPECT_EQ(pixel(rgba, w, 80, 90), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(OffscreenTest, SkyLightsParticlesAndAScreenshotFile) {
  World::Scope scope(world());
  auto& cam = world().createObject("Cam");
  cam.transform().setEulerAngles({-20, 0, 0});  // looking up a little
  auto& c = cam.addComponent<Camera>();
  auto& ball = world().createObject("Ball");
  ball.transform().setPosition({0, 3, 8});
  ball.addComponent<MeshRenderer>().mesh = Mesh::sphere(1);
  auto& lamp = world().createObject("Lamp");
  // The ball has radius 1 around z = 8, so its near side is at z = 7. The lamp hangs 1.5 in front
  // of that, between ball and camera, and lights the side the camera sees.
  lamp.transform().setPosition({0, 3, 5.5f});
  auto& light = lamp.addComponent<PointLight>();
  light.color = {1, 0.2f, 0.2f, 1};
  light.intensity = 3;

  // One particle, described by one entry in each of the three lists.
  std::vector<Vec3> p = {{-3, 3, 8}};
  std::vector<float> s = {1.5f};
  std::vector<Color> col = {{0.2f, 0.4f, 1, 1}};
  world().system<RenderSystem>().submitParticles({.positions = p, .sizes = s, .colors = col});
  // The process id in the name keeps test runs at the same time from writing to one file.
  const auto file = std::filesystem::temp_directory_path() / ("fw-offscreen-" + std::to_string(::getpid()) + ".png");
  // Asked for before the step, since the picture is taken from the frame that the step draws.
  world().system<RenderSystem>().requestScreenshot(file);
  world().step(1.0 / 60);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(world().system<RenderSystem>().readPixels(rgba, w, h));
  // The sky is a dark blue, never black.
  const auto sky = pixel(rgba, w, 5, h - 5);
  EXPECT_GT(sky[2], sky[0]);
  EXPECT_GT(sky[2], 0);
  // The lit side of the ball is red from the lamp.
  const Vec3 front = c.worldToScreenPoint({0, 3, 7});
  const auto lit = pixel(rgba, w, int(front.x), int(front.y));
  // Shading makes the exact value hard to predict, so only bounds are checked. Red must also lead
  // green by more than 40, so a spot that is merely bright does not pass.
  EXPECT_GT(lit[0], 120);
  EXPECT_GT(lit[0], lit[1] + 40);
  // The particle glows blue.
  const Vec3 spark = c.worldToScreenPoint(p[0]);
  const auto glow = pixel(rgba, w, int(spark.x), int(spark.y));
  EXPECT_GT(glow[2], 150);
  EXPECT_EQ(world().system<RenderSystem>().stats().particles, 1);

  ASSERT_TRUE(std::filesystem::exists(file));
  // An empty file, or one with little more than a header, would not pass.
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::filesystem::remove(file);
}

// Copies of one mesh in one look go in one instanced draw, yet each keeps its
// own place, turn, size, colour and glow.
TEST_F(OffscreenTest, InstancedCopiesKeepTheirOwnPlacesAndColours) {
  World::Scope scope(world());
  auto& c = world().createObject("Cam").addComponent<Camera>();
  c.clear = CameraClear::SolidColor;
  c.backgroundColor = Color::black();
  world().createObject("Env").addComponent<RenderEnvironment>().fog = false;
  // All four copies point to this one mesh, which is what lets them share a draw.
  const auto mesh = Mesh::box();
  struct Copy {
    Vec3 at;
    float scale;
    Color color;
    Color glow;
  } copies[] = {{{-3, 1, 12}, 1, Color::red(), Color::black()},
                {{0, 1, 12}, 1.5f, Color::green(), Color::black()},
                {{3, 1, 12}, 1, Color::black(), Color::blue()},
                {{0, -2, 12}, 0.8f, {1, 1, 0, 1}, Color::black()}};
  for (const Copy& k : copies) {
    auto& o = world().createObject("Copy");
    o.transform().setPosition(k.at);
    o.transform().setEulerAngles({0, 30, 0});
    o.transform().setLocalScale(Vec3(k.scale));
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    // Each copy has its own material object, differing in colour and emission only, and these
    // differences must not split the draw.
    auto m = Material::make(ShaderKind::Unlit, k.color);
    m->emission = k.glow;
    r.setSharedMaterial(m);
  }
  world().step(1.0 / 60);
  const RenderStats& s = world().system<RenderSystem>().stats();
  // One draw call for four meshes shows that they were batched. The triangle count still covers
  // every copy: 4 × 12 = 48.
  EXPECT_EQ(s.meshDrawCalls, 1);
  EXPECT_EQ(s.meshes, 4);
  EXPECT_EQ(s.triangles, 4 * int64_t(mesh->triangleCount()));

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(world().system<RenderSystem>().readPixels(rgba, w, h));
  for (const Copy& k : copies) {
    const Vec3 at = c.worldToScreenPoint(k.at);
    const auto px = pixel(rgba, w, int(at.x), int(at.y));
    // An unlit surface shows its colour plus its glow: the third copy is black with blue glow, so
    // blue is expected. The channels here are 0 or 1, so the products are exactly 0 or 255.
    const Color want = k.color + k.glow;
    EXPECT_EQ(px, (std::array<int, 3>{int(want.r * 255), int(want.g * 255), int(want.b * 255)}))
        << k.at.x << " " << k.at.y;
  }
  // Between the copies there is nothing; the large one reaches further.
  EXPECT_EQ(pixel(rgba, w, int(c.worldToScreenPoint({-1.5f, 1, 12}).x), int(c.worldToScreenPoint({-1.5f, 2.2f, 12}).y)),
            (std::array<int, 3>{0, 0, 0}));
  // An unturned box of scale 1 would end 0.5 from its centre. At scale 1.5 half a side is 0.75, so
  // x = 0.65 must still be green.
  const Vec3 edge = c.worldToScreenPoint({0.65f, 1, 12});
  EXPECT_EQ(pixel(rgba, w, int(edge.x), int(edge.y)), (std::array<int, 3>{0, 255, 0}));
}

}  // namespace
}  // namespace fw
